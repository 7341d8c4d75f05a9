#include "lists/PresetTableBase.h"

#include "lists/ListScrolling.h"
#include "lists/ListTableStyle.h"

PresetTableBase::PresetTableBase (VeltAudioProcessor& processorToUse, int cellInsetToUse, ProgramSelection::Close close)
    : processor (processorToUse), selection (processorToUse, std::move (close)), cellInset (cellInsetToUse)
{
    addAndMakeVisible (table);
}

void PresetTableBase::setUpTable (int headerHeight, int rowHeight, std::initializer_list<Column> columns)
{
    table.setModel (this);
    table.setHeaderHeight (headerHeight);
    table.setRowHeight (rowHeight);

    for (const auto& column : columns)
        table.getHeader().addColumn (column.header, column.id, column.width, column.minimumWidth, column.maximumWidth);
}

void PresetTableBase::selectQuietly (int row)
{
    // Opening auditions nothing: the row is selected without telling the model.
    juce::SparseSet<int> rows;
    rows.addRange ({ row, row + 1 });
    table.setSelectedRows (rows, juce::dontSendNotification);
    ListScrolling::scrollToRowLater (table, row);
}

void PresetTableBase::paint (juce::Graphics& g)
{
    g.fillAll (ListTableStyle::background);
}

bool PresetTableBase::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    // A table without a preview, as in write mode, only closes.
    selection.cancel();
    return true;
}

void PresetTableBase::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    ListTableStyle::paintRowBackground (g, row, width, height, selected);
}

void PresetTableBase::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    ListTableStyle::paintCell (g, getCellText (row, columnId), width, height, selected, (float) (height - 2 * cellInset),
                               { cellInset, 0, width - 2 * cellInset, height });
}

void PresetTableBase::cellDoubleClicked (int row, int, const juce::MouseEvent&)
{
    returnKeyPressed (row);
}

//==============================================================================
PresetTableBase::RenameListener::RenameListener (VeltAudioProcessor& processorToUse, AsyncRowRepainter& rowsToRepaint)
    : processor (processorToUse), rows (rowsToRepaint)
{
    processor.addProcessorListener (this);
}

PresetTableBase::RenameListener::~RenameListener()
{
    processor.removeProcessorListener (this);
}

void PresetTableBase::RenameListener::programNameChanged (int index)
{
    rows.repaintLater (index);
}
