#include "editor/shell/MacInfoComponent.h"

#include "editor/services/EditorServices.h"
#include "editor/services/PanelHeading.h"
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

    addAndMakeVisible (closeButton);
    PanelHeading::setUpCloseButton (closeButton, *this);

    titleLabel.setText (TRANS ("Comment"), juce::dontSendNotification);
    addAndMakeVisible (titleLabel);
    PanelHeading::setUpTitle (titleLabel);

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
