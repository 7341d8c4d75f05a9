#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/*  A page described as data: its controls in creation order (which is also the z-order, later
    on top), each with its kind, text, bound parameter, range and colour, and its place, fixed
    or counted from the page's centre. IphoneEditorBase::build turns a PageLayout into the
    controls, binds them and places them; a page class only passes its table and adds what
    differs. Tables are made by pure functions, so they can be checked without a GUI:

        using namespace PageControls;

        PageLayout layout { LabelStyle::styled };
        layout.add (title ("OSC 1", fixed (8, 8, 94, 24)).untranslated())
              .add (knob (ParameterIndex::osc (1, OscParam::semi), fromCentre (-228, 80, 56, 56),
                          { -36.0, 36.0, 1.0 }, 0xFF00FFFF))
              .add (caption ("SEMI", fromCentre (-228, 48, 56, 24)))
              .add (choiceBox (ParameterIndex::oscWaveform2 (1), fixed (280, 48, 88, 24),
                               juce::Justification::centred, { "TRI" }));

    What build makes of each kind:
    - title, caption: a juce::Label with an empty name, not editable, whose in-place editor
      would draw black text on a transparent ground; a title is 24 high and centred-left, a
      caption 15 high and centred, unless the control gives its own font and justification.
      initialise() makes every label transparent to the mouse, so drags reach the page.
    - knob: a rotary juce::Slider with an empty name, the control's own range, step and skew
      (the knob's step is what quantises a continuous parameter), no text box but a 56 x 15
      text-box size (the look-and-feel draws the value inside the knob), its thumb colour and
      the look-and-feel variant that writes its value text.
    - toggle: a juce::ToggleButton with its text.
    - choiceBox: a juce::ComboBox with an empty name, text not editable, the given text
      justification, empty text while nothing is selected, "(no choices)" without items, and
      the placeholder items (ids from 1); initialise() replaces them by the bound parameter's
      choice names when it is a choice parameter.
    - filmStrip: an orvojuce::OrvoLed over an embedded film-strip image; bound, it shows the
      frame of its parameter's value (value / (frames - 1)).
    - led: a round VeltLed lit in its colour, driven by the page itself.

    Texts of titles, captions, toggles and placeholders pass through JUCE's translation unless
    marked untranslated(). A control binds to the host parameter at its index when the index
    is not noParameter; an index outside the processor's list is skipped by every path.
*/

/** Where a control sits: bounds set once by build, or bounds whose x counts from
    c = page width / 2 (integer division), set by the page's resized(). */
struct Place
{
    bool fromCentre = false;
    int x = 0, y = 0, width = 0, height = 0;

    /** The bounds at a page width of pageWidth. */
    juce::Rectangle<int> boundsFor (int pageWidth) const noexcept
    {
        return { fromCentre ? pageWidth / 2 + x : x, y, width, height };
    }

    bool operator== (const Place& other) const noexcept
    {
        return fromCentre == other.fromCentre && x == other.x && y == other.y && width == other.width
               && height == other.height;
    }
};

enum class ControlKind
{
    title,
    caption,
    knob,
    toggle,
    choiceBox,
    filmStrip,
    led
};

/** The label fonts of a page: styled pages draw their titles bold, plain pages regular;
    captions are regular on both. (JUCE 7 has one set of typeface metrics, so the two
    metric flavours of labels are the same font here.) */
enum class LabelStyle
{
    styled,
    plain
};

/** A label's weight: as its page's LabelStyle gives, or its own. */
enum class LabelWeight
{
    fromPage,
    regular,
    bold
};

/** The look-and-feel variant that writes a knob's value text: the slider's own text, a
    frequency ("1.50k"), a tempo division by name, or a time ("250ms", "1.50s"). */
enum class ValueText
{
    plain,
    hz,
    bpm,
    sec
};

/** A knob's own range: minimum, maximum, step, and the skew of its travel (1: linear). */
struct KnobRange
{
    double minimum = 0.0, maximum = 10.0, step = 0.1, skew = 1.0;
};

/** A colour value that leaves the look-and-feel's colour in place. */
inline constexpr juce::uint32 lookAndFeelColour = 0;

/** The text colour of a page's labels and toggles. */
inline constexpr juce::uint32 pageTextColour = 0xC0FFFFFF;

/** The knobs' thumb colours, shared by every page. */
namespace ThumbColour
{
inline constexpr juce::uint32 blue = 0xFF005FFF;
inline constexpr juce::uint32 red = 0xFFFF0000;
inline constexpr juce::uint32 cyan = 0xFF00FFFF;
inline constexpr juce::uint32 yellow = 0xFFFFFF00;
inline constexpr juce::uint32 green = 0xFF00C000;
inline constexpr juce::uint32 grey = 0xFFC0C0C0;
}

struct ControlLayout
{
    static constexpr int noParameter = -1;

    ControlKind kind = ControlKind::caption;
    Place place;
    int parameter = noParameter;

    /** Label or toggle text. */
    juce::String text;
    bool translated = true;

    /** Label text and box text; a box's is set by its factory. */
    juce::Justification justification = juce::Justification::centred;

    /** Labels: font height (0: 24 for a title, 15 for a caption) and weight. */
    float fontHeight = 0.0f;
    LabelWeight weight = LabelWeight::fromPage;

    /** Label and toggle text colour, knob thumb, LED light; lookAndFeelColour keeps the
        look-and-feel's own. */
    juce::uint32 colour = lookAndFeelColour;

    KnobRange range;
    ValueText valueText = ValueText::plain;

    /** Placeholder items of a choice box. */
    juce::StringArray items;

    /** Film strip: the embedded image's file name and its number of frames. */
    juce::String image;
    int frames = 1;

    bool isLabel() const noexcept { return kind == ControlKind::title || kind == ControlKind::caption; }

    /** The text shown as given, without translation. */
    ControlLayout untranslated() const;
    ControlLayout justified (juce::Justification newJustification) const;
    ControlLayout withFont (float height, LabelWeight newWeight = LabelWeight::fromPage) const;
    ControlLayout withColour (juce::uint32 newColour) const;
    ControlLayout withValueText (ValueText newValueText) const;
};

struct PageLayout
{
    explicit PageLayout (LabelStyle labelStyle = LabelStyle::styled) : labels (labelStyle) {}

    LabelStyle labels;
    int width = 568, height = 143;
    juce::uint32 background = 0xFF323E44;
    std::vector<ControlLayout> controls;

    /** Appends a control; returns the layout, for chaining. */
    PageLayout& add (ControlLayout control);

    /** The font of a label of this page. */
    juce::Font fontFor (const ControlLayout& label) const;
};

//==============================================================================
/** The places and controls as the page tables name them. */
namespace PageControls
{
inline Place fixed (int x, int y, int width, int height) { return { false, x, y, width, height }; }
inline Place fromCentre (int dx, int y, int width, int height) { return { true, dx, y, width, height }; }

/** A page title: 24 high, centred-left, in the page's text colour. */
ControlLayout title (juce::String text, Place place);

/** A caption over a control: 15 high, centred, in the page's text colour. */
ControlLayout caption (juce::String text, Place place);

ControlLayout knob (int parameter, Place place, KnobRange range, juce::uint32 thumbColour);

/** An on/off switch with its text in the page's text colour. */
ControlLayout toggle (juce::String text, int parameter, Place place);

ControlLayout choiceBox (int parameter, Place place, juce::Justification textJustification,
                         juce::StringArray placeholders = {});

ControlLayout filmStrip (juce::String imageName, int frames, int parameter, Place place);

ControlLayout led (juce::uint32 litColour, Place place);
}
