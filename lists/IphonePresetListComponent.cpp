#include "lists/IphonePresetListComponent.h"

namespace
{
constexpr int minimumColumnWidth = 30;
constexpr int scrollBarThickness = 20;
const juce::Colour buttonColour { 0xff777777 };
}

IphonePresetListComponent::IphonePresetListComponent (VeltAudioProcessor& processorToUse, ProgramSelection::Close close)
    : PresetTableBase (processorToUse, 5, std::move (close))
{
    // With the 20-pixel scroll bar the columns fill the width of 568.
    setUpTable (24, rowHeight, { { numberColumn, "No.", 40, minimumColumnWidth, -1 },
                                 { nameColumn, "Name", 150, minimumColumnWidth, -1 },
                                 { authorColumn, "Author", 150, minimumColumnWidth, -1 },
                                 { commentColumn, "Comment", 208, minimumColumnWidth, -1 } });

    for (auto [button, text] : { std::pair { &okButton, "OK" }, std::pair { &cancelButton, "Cancel" },
                                 std::pair { &moveDownButton, "Move Down" }, std::pair { &moveUpButton, "Move Up" } })
    {
        button->setButtonText (TRANS (text));
        button->addListener (this);
        button->setColour (juce::TextButton::buttonColourId, buttonColour);
        addAndMakeVisible (*button);
    }

    table.getViewport()->setScrollBarThickness (scrollBarThickness);
    table.updateContent();

    chosenRow = processor.getCurrentProgram();
    selectQuietly (chosenRow);
    setSize (designWidth, designHeight);
}

void IphonePresetListComponent::resized()
{
    const auto w = getWidth();
    table.setBounds (0, 40, w, getHeight() - 40);
    moveUpButton.setBounds (w / 2 - 228, 8, 88, 24);
    moveDownButton.setBounds (w / 2 - 124, 8, 88, 24);
    cancelButton.setBounds (w / 2 + 76, 8, 88, 24);
    okButton.setBounds (w / 2 + 180, 8, 88, 24);
}

int IphonePresetListComponent::getNumRows()
{
    return processor.getNumPrograms();
}

juce::String IphonePresetListComponent::getCellText (int row, int columnId) const
{
    return BankTableColumns::getCellText (processor, row, columnId);
}

//==============================================================================
void IphonePresetListComponent::selectedRowsChanged (int lastRowSelected)
{
    if (table.getNumSelectedRows() == 1 && table.getSelectedRow (0) == lastRowSelected)
    {
        chosenRow = lastRowSelected;
        selection.audition (lastRowSelected, false);
    }
}

void IphonePresetListComponent::returnKeyPressed (int lastRowSelected)
{
    selection.commit (lastRowSelected);
}

void IphonePresetListComponent::buttonClicked (juce::Button* button)
{
    if (button == &okButton)
        selection.commit (table.getSelectedRow (0));
    else if (button == &cancelButton)
        selection.cancel();
    else if (button == &moveDownButton)
        moveChosenRow (1);
    else if (button == &moveUpButton)
        moveChosenRow (-1);
}

void IphonePresetListComponent::moveChosenRow (int step)
{
    const auto row = chosenRow;
    const auto to = row + step;

    if (! juce::isPositiveAndBelow (row, processor.getNumPrograms()) || ! juce::isPositiveAndBelow (to, processor.getNumPrograms()))
        return;

    juce::SparseSet<int> rows;
    rows.addRange ({ row, row + 1 });
    // The insertion index counts the moved row itself: one place down lands in front of row + 2.
    processor.moveBankPrograms (rows, step > 0 ? row + 2 : row - 1);
    chosenRow = to;
    table.updateContent();
    table.selectRow (to);
    table.scrollToEnsureRowIsOnscreen (to);
    table.repaint();
}
