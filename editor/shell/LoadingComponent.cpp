#include "editor/shell/LoadingComponent.h"

LoadingComponent::LoadingComponent()
{
    messageLabel.setText (TRANS ("Getting ready to play beautiful sounds...\nWe need to run this one-time setup. "
                                 "This might take a few minutes, please don't close the app."),
                          juce::dontSendNotification);
    addAndMakeVisible (messageLabel);
    messageLabel.setFont (juce::Font (15.0f));
    messageLabel.setJustificationType (juce::Justification::centred);
    messageLabel.setEditable (false);
    messageLabel.setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
    messageLabel.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));

    // A square bar is the circular spinner under the product look-and-feel.
    addAndMakeVisible (progressBar);
    progressBar.setPercentageDisplay (false);
    progressBar.setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0xffffffff));

    setSize (designWidth, designHeight);
}

void LoadingComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    messageLabel.setBounds (w / 2 - (w - 32) / 2, h / 2 - 88, w - 32, 56);
    progressBar.setBounds (w / 2 - 32, h / 2 - 16, 64, 64);
}

void LoadingComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xc0000000));
}
