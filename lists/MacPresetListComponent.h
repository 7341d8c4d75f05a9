#pragma once

#include "lists/BankTableColumns.h"
#include "lists/PresetTableBase.h"

/** The bank's programs as a table in the desktop program list panel: number, name, author and
    comment of every slot.

    Select mode auditions the row the player picks, commits it on Return or a double-click and
    cancels on Escape; several rows can be selected. Write mode asks to overwrite the row on
    Return or a double-click instead. In both modes rows are reordered by dragging them within
    the table, which scrolls by itself while the pointer is near its top or bottom. [message
    thread]
*/
class MacPresetListComponent : public PresetTableBase,
                               public juce::DragAndDropContainer,
                               public juce::DragAndDropTarget,
                               public juce::Timer
{
public:
    static constexpr int headerHeight = 40;
    static constexpr int rowHeight = 40;
    static constexpr int bottomMargin = 40;
    static constexpr int autoScrollIntervalMs = 100;

    /** What a drag from this table carries; drops with anything else are ignored. */
    static constexpr const char* dragDescription = "InternalDragging";

    using ColumnIds = BankTableColumns::ColumnIds;
    static constexpr auto numberColumn = BankTableColumns::numberColumn, nameColumn = BankTableColumns::nameColumn,
                          authorColumn = BankTableColumns::authorColumn, commentColumn = BankTableColumns::commentColumn;

    MacPresetListComponent (VeltAudioProcessor& processor, bool writeMode);
    ~MacPresetListComponent() override;

    void resized() override;

    int getNumRows() override;
    /** The shared row look, and the insertion line over the row a drop would go in front of. */
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    /** One auto-scroll step: 1 / rows of the scroll range, up or down. */
    void timerCallback() override;

    /** On Yes (1): stores the edit buffer into row, selects it and closes the panel. */
    void overwriteConfirmed (int result, int row);

    /** The text a cell shows: "%03d", the name, the author or the comment of that slot. */
    juce::String getCellText (int row, int columnId) const override;

    int getInsertionRow() const noexcept { return insertionRow; }
    bool isScrollingDown() const noexcept { return scrollDown; }
    const juce::SparseSet<int>& getDraggedRows() const noexcept { return draggedRows; }

private:
    /** The row under a position of this component, or -1. */
    int getRowAt (juce::Point<int> position) const;

    /** Where a drop at position puts the dragged rows: in front of a row, at the end (below
        the last row), or -1 for nowhere. */
    int getDropIndex (juce::Point<int> position);

    void trackInsertionRow (juce::Point<int> position);
    void setInsertionRow (int row);

    const bool writeMode;
    juce::SparseSet<int> draggedRows;
    bool scrollDown = false;
    int insertionRow = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacPresetListComponent)
};
