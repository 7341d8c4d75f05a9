#include "lists/IphonePresetListComponent.h"

#include "lists/BankTableColumns.h"
#include "lists/ListTableStyle.h"

namespace
{
struct Column
{
    int id;
    const char* header;
    int width;
};

// With the 20-pixel scroll bar they fill the width of 568.
constexpr Column presetColumns[] = {
    { IphonePresetListComponent::numberColumn, "No.", 40 },
    { IphonePresetListComponent::nameColumn, "Name", 150 },
    { IphonePresetListComponent::authorColumn, "Author", 150 },
    { IphonePresetListComponent::commentColumn, "Comment", 208 },
};

constexpr int minimumColumnWidth = 30;
constexpr int scrollBarThickness = 20;
const juce::Colour buttonColour { 0xff777777 };
}

IphonePresetListComponent::IphonePresetListComponent (VeltAudioProcessor& processorToUse, ProgramSelection::Close close)
    : processor (processorToUse), selection (processorToUse, std::move (close))
{
    table.setModel (this);
    addAndMakeVisible (table);

    for (auto [button, text] : { std::pair { &okButton, "OK" }, std::pair { &cancelButton, "Cancel" },
                                 std::pair { &moveDownButton, "Move Down" }, std::pair { &moveUpButton, "Move Up" } })
    {
        button->setButtonText (TRANS (text));
        button->addListener (this);
        button->setColour (juce::TextButton::buttonColourId, buttonColour);
        addAndMakeVisible (*button);
    }

    table.setHeaderHeight (24);
    table.setRowHeight (rowHeight);
    table.getViewport()->setScrollBarThickness (scrollBarThickness);

    for (const auto& column : presetColumns)
        table.getHeader().addColumn (column.header, column.id, column.width, minimumColumnWidth, -1);

    table.updateContent();

    // Opening auditions nothing: the current row is selected without telling the model.
    chosenRow = processor.getCurrentProgram();
    juce::SparseSet<int> currentRow;
    currentRow.addRange ({ chosenRow, chosenRow + 1 });
    table.setSelectedRows (currentRow, juce::dontSendNotification);

    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<IphonePresetListComponent> (this), row = chosenRow]
    {
        if (safeThis != nullptr)
            safeThis->scrollToCurrentRow (row);
    });

    setSize (designWidth, designHeight);
    processor.addProcessorListener (this);
}

IphonePresetListComponent::~IphonePresetListComponent()
{
    processor.removeProcessorListener (this);
}

void IphonePresetListComponent::paint (juce::Graphics& g)
{
    g.fillAll (ListTableStyle::background);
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

bool IphonePresetListComponent::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    selection.cancel();
    return true;
}

void IphonePresetListComponent::scrollToCurrentRow (int row)
{
    table.scrollToEnsureRowIsOnscreen (row);
}

//==============================================================================
int IphonePresetListComponent::getNumRows()
{
    return processor.getNumPrograms();
}

juce::String IphonePresetListComponent::getCellText (int row, int columnId)
{
    return BankTableColumns::getCellText (processor, row, columnId);
}

void IphonePresetListComponent::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    ListTableStyle::paintRowBackground (g, row, width, height, selected);
}

void IphonePresetListComponent::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    ListTableStyle::paintCell (g, getCellText (row, columnId), width, height, selected, (float) (height - 10),
                               { 5, 0, width - 10, height });
}

void IphonePresetListComponent::programNameChanged (int index)
{
    renamedRows.repaintLater (index);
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

void IphonePresetListComponent::cellDoubleClicked (int row, int, const juce::MouseEvent&)
{
    returnKeyPressed (row);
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
