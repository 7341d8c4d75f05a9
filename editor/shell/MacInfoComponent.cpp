#include "editor/shell/MacInfoComponent.h"

#include "editor/services/EditorServices.h"
#include "processor/VeltAudioProcessor.h"

MacInfoComponent::MacInfoComponent (VeltAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    addAndMakeVisible (commentEditor);
    commentEditor.setMultiLine (false);
    commentEditor.setReturnKeyStartsNewLine (false);
    commentEditor.setReadOnly (false);
    commentEditor.setScrollbarsShown (true);
    commentEditor.setCaretVisible (true);
    commentEditor.setPopupMenuEnabled (true);
    commentEditor.setBounds (16, 56, 1720, 224);

    closeButton.setButtonText (TRANS ("X"));
    addAndMakeVisible (closeButton);
    closeButton.addListener (this);
    closeButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff5c71a4));

    titleLabel.setText (TRANS ("Comment"), juce::dontSendNotification);
    addAndMakeVisible (titleLabel);
    titleLabel.setFont (juce::Font (25.0f, juce::Font::plain));
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    titleLabel.setEditable (false);
    titleLabel.setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
    titleLabel.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));

    commentEditor.setFont (juce::Font (20.0f));
    commentEditor.setText (processor.getProgramComment(), true);
    commentEditor.onTextChange = [this] { commentEdited(); };

    setSize (designWidth, designHeight);
}

MacInfoComponent::~MacInfoComponent()
{
    closeButton.removeListener (this);
}

void MacInfoComponent::resized()
{
    closeButton.setBounds (getWidth() - 1736, 16, 32, 32);
    titleLabel.setBounds (56, 16, getWidth() - 80, 32);
}

void MacInfoComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff323e44));
}

void MacInfoComponent::buttonClicked (juce::Button* button)
{
    if (button != &closeButton)
        return;

    // Closing deletes this panel: nothing of it may be touched afterwards.
    if (auto* editor = processor.getEditorServices())
        editor->showInfoPanel (false);
}

void MacInfoComponent::commentEdited()
{
    processor.setProgramComment (commentEditor.getText());
}
