#include "lists/IphoneProgramListForWrite.h"

#include "lists/ListScrolling.h"
#include "lists/ProgramGrid.h"
#include "processor/VeltAudioProcessor.h"

namespace
{
const juce::Colour background { 0xff801f1f };
const juce::Colour buttonColour { 0xff777777 };
}

IphoneProgramListForWrite::IphoneProgramListForWrite (VeltAudioProcessor& processorToUse, ProgramSelection::Close close)
    : processor (processorToUse), selection (processorToUse, std::move (close))
{
    list.setModel (this);
    addAndMakeVisible (list);

    for (auto [button, text] : { std::pair { &overwriteButton, "Overwrite" }, std::pair { &cancelButton, "Cancel" } })
    {
        button->setButtonText (TRANS (text));
        button->addListener (this);
        button->setColour (juce::TextButton::buttonColourId, buttonColour);
        addAndMakeVisible (*button);
    }

    prompt.setText (TRANS ("Select a program to overwirte and press OK."), juce::dontSendNotification);
    prompt.setFont (juce::Font (15.0f));
    prompt.setJustificationType (juce::Justification::centredLeft);
    prompt.setEditable (false, false, false);
    prompt.setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
    prompt.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    addAndMakeVisible (prompt);
    prompt.setBounds (8, 8, 552, 16);

    target = processor.getCurrentProgram();
    list.setRowHeight (ProgramGrid::rowHeight);
    setSize (designWidth, designHeight);
    ListScrolling::scrollToRowLater (list, target / 3);
}

void IphoneProgramListForWrite::paint (juce::Graphics& g)
{
    g.fillAll (background);
}

void IphoneProgramListForWrite::resized()
{
    const auto w = getWidth();
    list.setBounds (w / 2 - 276, 24, 552, 248);
    overwriteButton.setBounds (w / 2 - 124, 280, 104, 24);
    cancelButton.setBounds (w / 2 + 20, 280, 104, 24);
}

int IphoneProgramListForWrite::getNumRows()
{
    return ProgramGrid::getNumRows (processor.getNumPrograms());
}

void IphoneProgramListForWrite::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    ProgramGrid::paintRow (g, processor, row, width, height, target);
}

void IphoneProgramListForWrite::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    const auto rowWidth = event.eventComponent != nullptr ? event.eventComponent->getWidth() : 0;
    const auto slot = ProgramGrid::slotAt (row, event.getPosition().x, rowWidth, processor.getNumPrograms());

    if (slot < 0)
        return;

    target = slot;
    list.repaint();
}

void IphoneProgramListForWrite::buttonClicked (juce::Button* button)
{
    if (button == &cancelButton)
    {
        // Deletes this list.
        selection.close();
        return;
    }

    if (button != &overwriteButton)
        return;

    selection.askOverwrite (target, "\n\n",
                            [safeThis = juce::Component::SafePointer<IphoneProgramListForWrite> (this), chosen = target] (int result)
    {
        if (safeThis != nullptr)
            safeThis->overwriteConfirmed (result, chosen);
    });
}

void IphoneProgramListForWrite::overwriteConfirmed (int result, int chosen)
{
    if (result == 1)
        selection.overwrite (chosen);
}
