#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The heading that the desktop panels over the root share: a close button "X" at the top
    left and a title beside it. */
namespace PanelHeading
{
/** The translated "X" on the panels' blue, with listener told of clicks. */
void setUpCloseButton (juce::TextButton& button, juce::Button::Listener& listener);

/** Plain 25-pixel text, centred-left and not editable, in the label colours of the views. */
void setUpTitle (juce::Label& title);
}
