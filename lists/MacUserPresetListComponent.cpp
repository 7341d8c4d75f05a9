#include "lists/MacUserPresetListComponent.h"

#include "lists/ListTableStyle.h"

MacUserPresetListComponent::MacUserPresetListComponent (VeltAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    addAndMakeVisible (table);
    table.setModel (this);
    table.setHeaderHeight (headerHeight);
    table.setRowHeight (rowHeight);
    table.getHeader().addColumn ("Name", nameColumn, 500, 30, -1);

    setSize (600, 400);
    processor.addProcessorListener (this);

    processor.loadUserPresets();
    table.updateContent();
}

MacUserPresetListComponent::~MacUserPresetListComponent()
{
    processor.removeProcessorListener (this);
}

void MacUserPresetListComponent::paint (juce::Graphics& g)
{
    g.fillAll (ListTableStyle::background);
}

void MacUserPresetListComponent::resized()
{
    table.setBounds (getLocalBounds());
}

bool MacUserPresetListComponent::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    selection.cancel();
    return true;
}

int MacUserPresetListComponent::getNumRows()
{
    return processor.getNumUserPresets();
}

juce::String MacUserPresetListComponent::getCellText (int row) const
{
    return processor.getUserPresetName (row);
}

void MacUserPresetListComponent::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    ListTableStyle::paintRowBackground (g, row, width, height, selected);
}

void MacUserPresetListComponent::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    ListTableStyle::paintCell (g, columnId == nameColumn ? getCellText (row) : juce::String(), width, height, selected,
                               (float) (height - 16), { 8, 0, width - 16, height });
}

void MacUserPresetListComponent::programNameChanged (int index)
{
    renamedRows.repaintLater (index);
}

void MacUserPresetListComponent::selectedRowsChanged (int lastRowSelected)
{
    selection.audition (lastRowSelected, true);
}

void MacUserPresetListComponent::cellDoubleClicked (int row, int, const juce::MouseEvent&)
{
    returnKeyPressed (row);
}

void MacUserPresetListComponent::returnKeyPressed (int lastRowSelected)
{
    selection.commitUserPreset (lastRowSelected);
}
