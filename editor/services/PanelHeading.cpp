#include "editor/services/PanelHeading.h"

namespace PanelHeading
{
void setUpCloseButton (juce::TextButton& button, juce::Button::Listener& listener)
{
    button.setButtonText (TRANS ("X"));
    button.addListener (&listener);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff5c71a4));
}

void setUpTitle (juce::Label& title)
{
    title.setFont (juce::Font (25.0f, juce::Font::plain));
    title.setJustificationType (juce::Justification::centredLeft);
    title.setEditable (false);
    title.setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
    title.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
}
}
