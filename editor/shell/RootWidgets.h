#pragma once

#include "editor/shell/MainComponentBase.h"

#include <array>
#include <functional>
#include <memory>

/** The widgets the compact root and the live view build alike. */
namespace RootWidgets
{
/** An unnamed label with the translated text in the default typeface at height, not
    editable, its in-place editor black on transparent. */
std::unique_ptr<juce::Label> makeLabel (const juce::String& text, float height, juce::Justification justification);

/** A controller meter on the unipolar or bipolar strip. */
std::unique_ptr<orvojuce::OrvoLed> makeMeter (bool bipolar);

/** A translated text button with listener, on colour unless it is transparent black. */
std::unique_ptr<juce::TextButton> makeTextButton (const juce::String& text, juce::Button::Listener& listener,
                                                  juce::Colour colour = juce::Colours::transparentBlack);

/** An octave button: a text button on 0xFF505050 connected on all four edges. */
std::unique_ptr<juce::TextButton> makeOctaveButton (const juce::String& text, juce::Button::Listener& listener);

/** An unnamed icon button with listener; an empty icon gives an invisible clickable area. */
std::unique_ptr<juce::ImageButton> makeIconButton (const juce::String& icon, juce::Button::Listener& listener);

/** The five controller meters with their captions, rows in the order BREATH, VIBRATO,
    VIB.RAW, GLIDE, PITCH B. */
struct MeterRows
{
    enum Row { breath, vibrato, rawVibrato, glide, pitchBend, numRows };
    using Place = std::function<juce::Rectangle<int> (int row)>;

    /** Adds them to parent from the bottom row up, each caption before its meter but the
        breath row's, which comes after it; captions at captionHeight. */
    void build (juce::Component& parent, float captionHeight, const Place& captionBounds, const Place& meterBounds);

    void fillSlots (MainComponentBase::WidgetSlots& slots) const;

    std::array<std::unique_ptr<juce::Label>, numRows> captions;
    std::array<std::unique_ptr<orvojuce::OrvoLed>, numRows> meters;
};

/** The keyboard on a root's keyboard state with the octave buttons ">" and "<" at its ends,
    64 pixels high from top. */
struct KeyboardRow
{
    static constexpr int keyboardWidth = 510;
    static constexpr int height = 64;
    static constexpr int octaveButtonWidth = 29;

    /** Adds the keyboard, then octave up, then octave down at the left edge, to parent. */
    void build (juce::Component& parent, juce::MidiKeyboardState& state, juce::Button::Listener& listener, int top);

    /** The keyboard in the middle of parentWidth, octave up at its right edge. */
    void layout (int parentWidth);

    void fillSlots (MainComponentBase::WidgetSlots& slots) const;

    int top = 0;
    std::unique_ptr<juce::MidiKeyboardComponent> keyboard;
    std::unique_ptr<juce::TextButton> octaveUp, octaveDown;
};

/** Text buttons of the roots' program rows. */
inline const juce::Colour textButtonColour { 0xff505050 };
}
