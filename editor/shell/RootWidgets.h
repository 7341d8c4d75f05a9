#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orvojuce
{
class OrvoLed;
}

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

/** Text buttons of the roots' program rows. */
inline const juce::Colour textButtonColour { 0xff505050 };
}
