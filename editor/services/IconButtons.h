#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the icon buttons of the roots and lists: one of VeltResources::buttonIcons in
    its three states, scaled to the button with its proportions kept, fully opaque, with no
    overlay colour and a hit area over the whole button. */
namespace IconButtons
{
void setIcon (juce::ImageButton& button, const juce::String& icon);
}
