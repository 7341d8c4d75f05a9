#include "lists/IphoneMiniProgramList.h"

#include "lists/ListScrolling.h"
#include "lists/ListTableStyle.h"
#include "lists/ProgramGrid.h"
#include "processor/VeltAudioProcessor.h"

IphoneMiniProgramList::IphoneMiniProgramList (VeltAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    listBox.setModel (this);
    addAndMakeVisible (listBox);
    listBox.setRowHeight (ProgramGrid::rowHeight);
    listBox.updateContent();
    setSize (designWidth, designHeight);

    // In the stand-alone application the list is gone before this arrives.
    ListScrolling::scrollToRowLater (listBox, processor.getCurrentProgram() / 3);
}

void IphoneMiniProgramList::paint (juce::Graphics& g)
{
    g.fillAll (ListTableStyle::background);
}

void IphoneMiniProgramList::resized()
{
    listBox.setBounds (getWidth() / 2 - 276, 8, 520, 128);
}

int IphoneMiniProgramList::getNumRows()
{
    return ProgramGrid::getNumRows (processor.getNumPrograms());
}

void IphoneMiniProgramList::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    ProgramGrid::paintRow (g, processor, row, width, height, processor.getCurrentProgram());
}

void IphoneMiniProgramList::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    const auto rowWidth = event.eventComponent != nullptr ? event.eventComponent->getWidth() : 0;
    const auto slot = ProgramGrid::slotAt (row, event.getPosition().x, rowWidth, processor.getNumPrograms());

    if (slot < 0)
        return;

    // Ignored while a list previews: then only the outline repaints.
    processor.setCurrentProgram (slot);
    listBox.repaint();
}
