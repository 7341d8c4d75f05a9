#include "editor/MacCardLayout.h"

#include "editor/pages/IphoneAmpEgEditors.h"
#include "editor/pages/IphoneEffectEditors.h"
#include "editor/pages/IphoneExciterEditor.h"
#include "editor/pages/IphoneFilterEditors.h"
#include "editor/pages/IphoneLfoEditor.h"
#include "editor/pages/IphoneModEditor.h"
#include "editor/pages/IphoneOscEditor.h"
#include "editor/pages/IphonePitchGlideEditor.h"
#include "editor/services/VeltResources.h"
#include "engine/ParameterIndex.h"

namespace MacCardLayout
{
namespace
{
template <typename Page, typename... Arguments>
PageFactory page (Arguments... arguments)
{
    return [=] (VeltAudioProcessor& processor) -> std::unique_ptr<IphoneEditorBase>
    {
        return std::make_unique<Page> (processor, nullptr, arguments...);
    };
}

/** Captions, the subtitle and the version: 15 high, regular. */
ControlLayout text (const char* words, Place place)
{
    return PageControls::caption (words, place).withFont (15.0f, LabelWeight::regular);
}

/** A meter's caption: 10 high, centred-left, in the look-and-feel's text colour. */
ControlLayout meterCaption (const char* words, Place place)
{
    return text (words, place).withFont (10.0f, LabelWeight::regular).justified (juce::Justification::centredLeft)
        .withColour (lookAndFeelColour);
}

ControlLayout meter (const char* strip, Place place)
{
    return PageControls::filmStrip (strip, VeltResources::meterStripFrames, ControlLayout::noParameter, place);
}
}

std::vector<Card> cards()
{
    return {
        { 0, 0, page<IphoneOscEditor> (0) },
        { 0, 1, page<IphoneOscEditor> (1) },
        { 0, 2, page<IphoneOscEditor> (2) },
        { 0, 3, page<IphoneOscEditor> (3) },
        { 1, 0, page<IphoneFilterEditor> (0) },
        { 1, 1, page<IphoneFilterEditor> (1) },
        { 1, 2, page<IphoneFilter3Editor>() },
        { 1, 3, page<IphoneAmpEditor>() },
        { 2, 0, page<IphoneEgEditor> (0) },
        { 2, 1, page<IphoneEgEditor> (1) },
        { 2, 2, page<IphoneEgEditor> (2) },
        { 2, 3, page<IphoneEgEditor> (3) },
    };
}

juce::Rectangle<int> groupBounds (int column) noexcept
{
    return { 16 + 576 * column, 712, 568, 173 };
}

std::vector<Tab> pitchRoutingTabs()
{
    return {
        { "PITCH/GLIDE", page<IphonePitchGlideEditor>() },
        { "ROUTING", page<IphoneRoutingEditor>() },
    };
}

std::vector<Tab> effectTabs()
{
    return {
        { "EXCITER", page<IphoneExciterEditor>() },
        { "PHASER", page<IphonePhaserEditor>() },
        { "CHORUS", page<IphoneChorusEditor>() },
        { "DELAY 1", page<IphoneDelayEditor> (0) },
        { "DELAY 2", page<IphoneDelayEditor> (1) },
        { "REVERB", page<IphoneReverbEditor>() },
    };
}

std::vector<Tab> lfoModTabs()
{
    return {
        { "LFO", page<IphoneLfoEditor>() },
        { "MOD 1-2", page<IphoneModEditor> (0) },
        { "MOD 3-4", page<IphoneModEditor> (2) },
        { "MOD 5-6", page<IphoneModEditor> (4) },
        { "MOD 7-8", page<IphoneModEditor> (6) },
    };
}

PageLayout header()
{
    using namespace PageControls;

    const KnobRange eq { -18.0, 18.0, 0.1 };
    const KnobRange tenths { 0.0, 10.0, 0.1 };
    const auto unipolar = VeltResources::unipolarMeterStrip;
    const auto bipolar = VeltResources::bipolarMeterStrip;

    PageLayout layout;
    layout.width = width;
    layout.height = height;
    layout.background = background;
    layout.add (PageControls::title ("VELT", fixed (16, 16, 96, 56)).withFont (56.0f, LabelWeight::bold))
          .add (knob (ParameterIndex::eqLowGain, fixed (1376, 40, 56, 56), eq, ThumbColour::blue))
          .add (text ("AN INSTRUMENT FOR WIND CONTROLLERS", fixed (16, 74, 280, 24)).justified (juce::Justification::centredLeft))
          .add (text ("EQ LOW", fromCentre (492, 8, 72, 24)))
          .add (knob (ParameterIndex::eqHighGain, fixed (1460, 40, 56, 56), eq, ThumbColour::blue))
          .add (text ("EQ HIGH", fromCentre (572, 8, 80, 24)))
          .add (knob (ParameterIndex::masterTune, fixed (1540, 40, 56, 56), { -50.0, 50.0, 1.0 }, ThumbColour::cyan))
          .add (text ("TUNE", fromCentre (652, 8, 80, 24)))
          .add (knob (ParameterIndex::masterLevel, fixed (1624, 40, 56, 56), tenths, ThumbColour::red))
          .add (text ("VOLUME", fromCentre (740, 8, 72, 24)))
          .add (text ("(placeholder)", fixed (208, 24, 376, 40)).withFont (30.0f, LabelWeight::regular)
                    .justified (juce::Justification::centredLeft))
          .add (text ("*001", fixed (136, 24, 72, 40)).withFont (30.0f, LabelWeight::regular)
                    .justified (juce::Justification::centredRight))
          .add (text ("ver. X.XX.X", fixed (304, 74, 96, 24)).justified (juce::Justification::centredLeft))
          .add (meterCaption ("BREATH", fixed (1296, 912, 64, 8)))
          .add (meter (unipolar, fixed (1352, 912, 152, 8)))
          .add (meterCaption ("GLIDE", fixed (1520, 912, 64, 8)))
          .add (meter (unipolar, fixed (1576, 912, 152, 8)))
          .add (meterCaption ("PITCH B.", fixed (1520, 928, 64, 8)))
          .add (meter (bipolar, fixed (1576, 928, 152, 8)))
          .add (meterCaption ("MIDI MONITOR", fixed (1296, 888, 432, 16)).withFont (12.0f, LabelWeight::regular)
                    .justified (juce::Justification::centred))
          .add (meterCaption ("VIBRATO", fixed (1296, 928, 64, 8)))
          .add (meter (bipolar, fixed (1352, 928, 152, 8)))
          .add (meterCaption ("VIB.RAW", fixed (1296, 944, 64, 8)))
          .add (meter (unipolar, fixed (1352, 944, 152, 8)))
          .add (knob (ParameterIndex::breathSmoothTime, fromCentre (340, 40, 56, 56), { 0.0, 25.0, 0.1 }, ThumbColour::green))
          .add (text ("BREATH\nRESPONSE", fromCentre (324, 0, 88, 40)))
          .add (knob (ParameterIndex::analog, fixed (1296, 40, 56, 56), tenths, ThumbColour::cyan))
          .add (text ("ANALOG", fromCentre (412, 8, 72, 24)));
    return layout;
}

const char* iconName (Icon icon) noexcept
{
    constexpr const char* names[numIcons] { "left_arrow", "right_arrow", "list", "info", "import",
                                            "export", "write", "upload", "settings" };
    return juce::isPositiveAndBelow ((size_t) icon, numIcons) ? names[(size_t) icon] : "";
}

juce::Rectangle<int> iconBounds (Icon icon, int rootWidth) noexcept
{
    return { rootWidth / 2 - 276 + 56 * (int) icon, 24, 40, 40 };
}
}
