#pragma once

#include "lists/AsyncRowRepainter.h"
#include "lists/ProgramSelection.h"
#include "processor/VeltAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>

/** What the preset tables of both layouts share: the table on the list background in the
    shared row and cell look, Escape cancelling the preview, a double-click acting as Return,
    and rows of renamed programs repainted later on the message thread.

    A table derives from it and gives its rows, its cell texts and what picking a row and
    Return do. Its constructor calls setUpTable first. [message thread, except the rename
    listener]
*/
class PresetTableBase : public juce::Component,
                        public juce::TableListBoxModel
{
public:
    /** A column's id, header and width; a maximum of -1 leaves the width unbounded. */
    struct Column
    {
        int id;
        const char* header;
        int width, minimumWidth, maximumWidth;
    };

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent& event) override;

    /** The text a cell shows. */
    virtual juce::String getCellText (int row, int columnId) const = 0;

    juce::TableListBox& getTable() noexcept { return table; }

protected:
    /** cellInset is the margin left and right of a cell's text; the text is the row height
        less twice that high. close replaces the editor's showProgramList (false, false). */
    PresetTableBase (VeltAudioProcessor& processor, int cellInset, ProgramSelection::Close close = {});

    /** Makes this the table's model and adds the header and the columns. Not done by the base's
        constructor: the model counts its rows at once, which only the derived table can. */
    void setUpTable (int headerHeight, int rowHeight, std::initializer_list<Column> columns);

    /** Selects row without auditioning it, and scrolls it into view once the table is laid
        out. */
    void selectQuietly (int row);

    VeltAudioProcessor& processor;
    ProgramSelection selection;
    juce::TableListBox table;

private:
    /** A listener of its own rather than the table's: it leaves the processor before any part
        of the table is destroyed. */
    struct RenameListener : VeltAudioProcessor::Listener
    {
        RenameListener (VeltAudioProcessor& processor, AsyncRowRepainter& rows);
        ~RenameListener() override;

        /** [any thread] Repaints that row later, on the message thread. */
        void programNameChanged (int index) override;

        VeltAudioProcessor& processor;
        AsyncRowRepainter& rows;
    };

    const int cellInset;
    AsyncRowRepainter renamedRows { [this] (int row) { row == AsyncRowRepainter::allRows ? table.repaint() : table.repaintRow (row); } };
    RenameListener renameListener { processor, renamedRows };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetTableBase)
};
