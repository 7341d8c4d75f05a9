#pragma once

#include "lists/BankTableColumns.h"
#include "lists/PresetTableBase.h"

/** The "Presets" page of the compact program list: the bank as a table under Move Up, Move
    Down, Cancel and OK. Picking a row auditions it; OK, Return or a double-click commits;
    Cancel or Escape restores the snapshot; both close the whole list. Move Up and Move Down
    shift the chosen row (the one last auditioned, at first the current program) one place and
    save the bank. [message thread] */
class IphonePresetListComponent : public PresetTableBase,
                                  public juce::Button::Listener
{
public:
    static constexpr int designWidth = 568;
    static constexpr int designHeight = 296;
    static constexpr int rowHeight = 24;

    using ColumnIds = BankTableColumns::ColumnIds;
    static constexpr auto numberColumn = BankTableColumns::numberColumn, nameColumn = BankTableColumns::nameColumn,
                          authorColumn = BankTableColumns::authorColumn, commentColumn = BankTableColumns::commentColumn;

    /** close replaces the editor's showProgramList (false, false). */
    IphonePresetListComponent (VeltAudioProcessor& processor, ProgramSelection::Close close = {});

    void resized() override;

    int getNumRows() override;
    void selectedRowsChanged (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;
    void buttonClicked (juce::Button* button) override;

    /** The text a cell shows: "%03d", the name, the author or the comment of that slot. */
    juce::String getCellText (int row, int columnId) const override;

    int getChosenRow() const noexcept { return chosenRow; }
    juce::TextButton& getOkButton() noexcept { return okButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::TextButton& getMoveDownButton() noexcept { return moveDownButton; }
    juce::TextButton& getMoveUpButton() noexcept { return moveUpButton; }

private:
    /** Moves the chosen row by one place (-1 up, +1 down) when it stays in the bank. */
    void moveChosenRow (int step);

    int chosenRow = 0;
    juce::TextButton okButton, cancelButton, moveDownButton, moveUpButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphonePresetListComponent)
};
