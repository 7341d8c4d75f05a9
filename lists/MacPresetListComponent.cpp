#include "lists/MacPresetListComponent.h"

#include "lists/ListTableStyle.h"

MacPresetListComponent::MacPresetListComponent (VeltAudioProcessor& processorToUse, bool writeModeToUse)
    : PresetTableBase (processorToUse, 8), writeMode (writeModeToUse)
{
    // Fixed widths: minimum and maximum equal the width.
    setUpTable (headerHeight, rowHeight, { { numberColumn, "No.", 60, 60, 60 },
                                           { nameColumn, "Name", 400, 400, 400 },
                                           { authorColumn, "Author", 400, 400, 400 },
                                           { commentColumn, "Comment", 858, 858, 858 } });
    table.updateContent();
    selectQuietly (processor.getCurrentProgram());
    table.setMultipleSelectionEnabled (! writeMode);
    setSize (600, 400);
}

MacPresetListComponent::~MacPresetListComponent()
{
    stopTimer();
}

void MacPresetListComponent::resized()
{
    table.setBounds (0, 0, getWidth(), getHeight() - bottomMargin);
}

//==============================================================================
int MacPresetListComponent::getNumRows()
{
    return processor.getNumPrograms();
}

juce::String MacPresetListComponent::getCellText (int row, int columnId) const
{
    return BankTableColumns::getCellText (processor, row, columnId);
}

void MacPresetListComponent::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    PresetTableBase::paintRowBackground (g, row, width, height, selected);

    if (row == insertionRow)
        ListTableStyle::paintInsertionLine (g, width);
}

//==============================================================================
void MacPresetListComponent::selectedRowsChanged (int lastRowSelected)
{
    if (writeMode)
        return;

    if (table.getNumSelectedRows() == 1 && table.getSelectedRow (0) == lastRowSelected)
        selection.audition (lastRowSelected, false);
}

void MacPresetListComponent::returnKeyPressed (int lastRowSelected)
{
    if (! writeMode)
    {
        selection.commit (lastRowSelected);
        return;
    }

    selection.askOverwrite (lastRowSelected, "\n",
                            [safeThis = juce::Component::SafePointer<MacPresetListComponent> (this), lastRowSelected] (int result)
    {
        if (safeThis != nullptr)
            safeThis->overwriteConfirmed (result, lastRowSelected);
    });
}

void MacPresetListComponent::overwriteConfirmed (int result, int row)
{
    if (result == 1)
        selection.overwrite (row);
}

//==============================================================================
juce::var MacPresetListComponent::getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe)
{
    draggedRows = rowsToDescribe;
    return dragDescription;
}

bool MacPresetListComponent::isInterestedInDragSource (const SourceDetails&)
{
    return true;
}

int MacPresetListComponent::getRowAt (juce::Point<int> position) const
{
    const auto inTable = table.getLocalPoint (this, position);
    return table.getRowContainingPosition (inTable.x, inTable.y);
}

int MacPresetListComponent::getDropIndex (juce::Point<int> position)
{
    const auto row = getRowAt (position);

    if (row >= 0)
        return row;

    // Below the last row the rows go to the end of the bank, not to its top.
    const auto inTable = table.getLocalPoint (this, position);
    const auto* viewport = table.getViewport();
    const auto contentY = viewport->getViewPositionY() + inTable.y - viewport->getY();

    if (juce::isPositiveAndBelow (inTable.x, table.getWidth()) && contentY >= getNumRows() * table.getRowHeight())
        return getNumRows();

    return -1;
}

void MacPresetListComponent::setInsertionRow (int row)
{
    if (row == insertionRow)
        return;

    table.repaintRow (insertionRow);
    insertionRow = row;
    table.repaintRow (insertionRow);
}

void MacPresetListComponent::trackInsertionRow (juce::Point<int> position)
{
    setInsertionRow (getRowAt (position));
}

void MacPresetListComponent::itemDragEnter (const SourceDetails& details)
{
    trackInsertionRow (details.localPosition);
}

void MacPresetListComponent::itemDragMove (const SourceDetails& details)
{
    trackInsertionRow (details.localPosition);

    const auto y = table.getLocalPoint (this, details.localPosition).y;
    const auto rowSize = table.getRowHeight();

    if (y <= rowSize + headerHeight)
    {
        scrollDown = false;

        if (! isTimerRunning())
            startTimer (autoScrollIntervalMs);
    }
    else if (y < table.getHeight() - rowSize)
    {
        stopTimer();
    }
    else
    {
        scrollDown = true;

        if (! isTimerRunning())
            startTimer (autoScrollIntervalMs);
    }
}

void MacPresetListComponent::itemDragExit (const SourceDetails&)
{
    stopTimer();
    setInsertionRow (-1);
}

void MacPresetListComponent::itemDropped (const SourceDetails& details)
{
    stopTimer();

    const auto ours = details.sourceComponent.get() == &table && details.description.isString()
                      && details.description.toString() == dragDescription;
    const auto index = ours ? getDropIndex (details.localPosition) : -1;

    if (index >= 0 && ! draggedRows.isEmpty())
    {
        const auto moved = processor.moveBankPrograms (draggedRows, index);
        table.updateContent();
        table.setSelectedRows (moved, juce::sendNotification);
        table.repaint();
    }

    draggedRows.clear();
    setInsertionRow (-1);
}

void MacPresetListComponent::timerCallback()
{
    // With no rows there is no step to take.
    const auto rows = getNumRows();

    if (rows <= 0)
        return;

    auto* viewport = table.getViewport();
    const auto* content = viewport->getViewedComponent();
    const auto range = (content != nullptr ? content->getHeight() : 0) - viewport->getViewHeight();
    auto position = range > 0 ? (double) viewport->getViewPositionY() / (double) range : 0.0;
    const auto step = 1.0 / (double) rows;

    position = scrollDown ? juce::jmin (position + step, 1.0) : juce::jmax (position - step, 0.0);
    viewport->setViewPosition (viewport->getViewPositionX(), juce::jmax (0, juce::roundToInt (range * position)));
}
