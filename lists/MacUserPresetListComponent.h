#pragma once

#include "lists/PresetTableBase.h"

/** The user's program files as a one-column table of names in the desktop program list
    panel. Picking a row auditions it; Return or a double-click applies it as the edit buffer,
    keeping the program index, and closes; Escape cancels. The folder is scanned again when
    the table is built. [message thread]
*/
class MacUserPresetListComponent : public PresetTableBase
{
public:
    static constexpr int headerHeight = 40;
    static constexpr int rowHeight = 40;
    static constexpr int nameColumn = 1;

    explicit MacUserPresetListComponent (VeltAudioProcessor& processor);

    void resized() override;

    int getNumRows() override;
    void selectedRowsChanged (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;

    /** The preset's Name; empty when the preset has none. */
    juce::String getCellText (int row) const;

    /** The name in the name column, nothing in another. */
    juce::String getCellText (int row, int columnId) const override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacUserPresetListComponent)
};
