#include "lists/MacUserPresetListComponent.h"

MacUserPresetListComponent::MacUserPresetListComponent (VeltAudioProcessor& processorToUse)
    : PresetTableBase (processorToUse, 8)
{
    setUpTable (headerHeight, rowHeight, { { nameColumn, "Name", 500, 30, -1 } });
    setSize (600, 400);

    processor.loadUserPresets();
    table.updateContent();
}

void MacUserPresetListComponent::resized()
{
    table.setBounds (getLocalBounds());
}

int MacUserPresetListComponent::getNumRows()
{
    return processor.getNumUserPresets();
}

juce::String MacUserPresetListComponent::getCellText (int row) const
{
    return processor.getUserPresetName (row);
}

juce::String MacUserPresetListComponent::getCellText (int row, int columnId) const
{
    return columnId == nameColumn ? getCellText (row) : juce::String();
}

void MacUserPresetListComponent::selectedRowsChanged (int lastRowSelected)
{
    selection.audition (lastRowSelected, true);
}

void MacUserPresetListComponent::returnKeyPressed (int lastRowSelected)
{
    selection.commitUserPreset (lastRowSelected);
}
