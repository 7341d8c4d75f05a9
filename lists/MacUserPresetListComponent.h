#pragma once

#include "lists/AsyncRowRepainter.h"
#include "lists/ProgramSelection.h"
#include "processor/VeltAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The user's program files as a one-column table of names in the desktop program list
    panel. Picking a row auditions it; Return or a double-click applies it as the edit buffer,
    keeping the program index, and closes; Escape cancels. The folder is scanned again when
    the table is built. [message thread, except programNameChanged]
*/
class MacUserPresetListComponent : public juce::Component,
                                   public juce::TableListBoxModel,
                                   public VeltAudioProcessor::Listener
{
public:
    static constexpr int headerHeight = 40;
    static constexpr int rowHeight = 40;
    static constexpr int nameColumn = 1;

    explicit MacUserPresetListComponent (VeltAudioProcessor& processor);
    ~MacUserPresetListComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent& event) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;

    /** [any thread] Repaints that row later, on the message thread. */
    void programNameChanged (int index) override;

    /** The preset's Name; empty when the preset has none. */
    juce::String getCellText (int row) const;

    juce::TableListBox& getTable() noexcept { return table; }

private:
    VeltAudioProcessor& processor;
    juce::TableListBox table;
    ProgramSelection selection { processor };
    AsyncRowRepainter renamedRows { [this] (int row) { row == AsyncRowRepainter::allRows ? table.repaint() : table.repaintRow (row); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacUserPresetListComponent)
};
