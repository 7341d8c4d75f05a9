#include "lists/CommunityListBase.h"

#include "editor/services/EditorServices.h"
#include "editor/services/VeltResources.h"
#include "lists/ListTableStyle.h"
#include "orvojuce/widgets/OrvoAlertComponent.h"
#include "orvojuce/widgets/OrvoTextEditor.h"

namespace
{
constexpr const char* columnHeaders[] = { "Name", "Author", "Comment", "Date", "" };

/** The sort keys of the columns; the delete column has none. */
juce::String sortKeyOf (int columnId)
{
    switch (columnId)
    {
        case CommunityListBase::nameColumn:    return "programName";
        case CommunityListBase::authorColumn:  return "authorName";
        case CommunityListBase::commentColumn: return "comment";
        case CommunityListBase::dateColumn:    return "uploadDate";
        default:                               return {};
    }
}

juce::Component* getCurrentRoot (VeltAudioProcessor& processor)
{
    auto* editor = processor.getEditorServices();
    return editor != nullptr ? editor->getCurrentRoot() : nullptr;
}
}

juce::Rectangle<int> CommunityListPlace::resolve (int listWidth) const
{
    const auto left = from == From::left ? x : (from == From::centre ? listWidth / 2 + x : listWidth + x);
    return { left, y, stretch ? listWidth + width : width, height };
}

CommunityListBase::CommunityListBase (VeltAudioProcessor& processorToUse, const CommunityListLayout& layoutToUse,
                                      ProgramSelection::Close close)
    : processor (processorToUse), layout (layoutToUse), selection (processorToUse, std::move (close))
{
    table.setModel (this);
    addAndMakeVisible (table);

    if (layout.okButton.height > 0)
    {
        okButton = std::make_unique<juce::TextButton> (TRANS ("OK"));
        cancelButton = std::make_unique<juce::TextButton> (TRANS ("Cancel"));

        for (auto* button : { okButton.get(), cancelButton.get() })
        {
            addAndMakeVisible (*button);
            button->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff777777));
            button->addListener (this);
        }
    }

    if (layout.compactField)
    {
        auto field = std::make_unique<orvojuce::OrvoTextEditor>();
        field->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff202020));
        field->setKeyboardParentProvider ([&p = processor] { return getCurrentRoot (p); });
        searchField = std::move (field);
    }
    else
    {
        searchField = std::make_unique<juce::TextEditor>();
    }

    if (layout.labelFirst)
        addAndMakeVisible (searchLabel);

    addAndMakeVisible (*searchField);

    if (! layout.labelFirst)
        addAndMakeVisible (searchLabel);

    searchLabel.setText (TRANS ("Search"), juce::dontSendNotification);
    searchLabel.setFont (juce::Font (layout.searchLabelFontHeight));
    searchLabel.setJustificationType (juce::Justification::centredLeft);
    searchLabel.setEditable (false);
    searchLabel.setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
    searchLabel.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));

    searchField->setMultiLine (false);
    searchField->setReturnKeyStartsNewLine (false);
    searchField->setReadOnly (false);
    searchField->setScrollbarsShown (true);
    searchField->setCaretVisible (true);
    searchField->setPopupMenuEnabled (true);

    clearButton.setButtonText (TRANS ("x"));
    addAndMakeVisible (clearButton);
    clearButton.addListener (this);

    if (layout.compactField)
        clearButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff777777));

    setWantsKeyboardFocus (layout.listTakesFocus);

    table.setHeaderHeight (layout.headerHeight);
    table.setRowHeight (layout.rowHeight);
    table.updateContent();

    for (int i = 0; i < (int) layout.columnWidths.size(); ++i)
        table.getHeader().addColumn (columnHeaders[i], i + 1, layout.columnWidths[(size_t) i], 30, -1);

    searchField->setFont (juce::Font (24.0f));
    searchField->onTextChange = [this] { applySearchFilter(); };

    setSize (layout.width, layout.height);
    processor.addProcessorListener (&processorLink);
    processor.refreshPatchListIfStale();
}

CommunityListBase::~CommunityListBase()
{
    processor.removeProcessorListener (&processorLink);
    clearButton.removeListener (this);

    if (okButton != nullptr)
    {
        okButton->removeListener (this);
        cancelButton->removeListener (this);
    }
}

void CommunityListBase::paint (juce::Graphics& g)
{
    g.fillAll (ListTableStyle::background);
}

void CommunityListBase::resized()
{
    const auto w = getWidth();
    table.setBounds (0, layout.tableTop, w, getHeight() - layout.tableTop);
    searchLabel.setBounds (layout.searchLabel.resolve (w));
    searchField->setBounds (layout.searchField.resolve (w));
    clearButton.setBounds (layout.clearButton.resolve (w));

    if (okButton != nullptr)
    {
        okButton->setBounds (layout.okButton.resolve (w));
        cancelButton->setBounds (layout.cancelButton.resolve (w));
    }
}

bool CommunityListBase::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    selection.cancel();
    return true;
}

void CommunityListBase::mouseDown (const juce::MouseEvent&)
{
    if (layout.listTakesFocus)
        grabKeyboardFocus();
}

void CommunityListBase::buttonClicked (juce::Button* button)
{
    if (button == &clearButton)
    {
        searchField->setText ({}, false);
        applySearchFilter();
    }
    else if (button == okButton.get())
    {
        returnKeyPressed (table.getSelectedRow (0));
    }
    else if (button == cancelButton.get())
    {
        selection.cancel();
    }
}

//==============================================================================
int CommunityListBase::getNumRows()
{
    return processor.getFilteredPatches().size();
}

juce::String CommunityListBase::getCellText (int row, int columnId) const
{
    const auto& patches = processor.getFilteredPatches();

    if (! juce::isPositiveAndBelow (row, patches.size()))
        return {};

    const auto& patch = patches.getReference (row);

    switch (columnId)
    {
        case nameColumn:    return patch.programName;
        case authorColumn:  return patch.authorName + " (" + patch.tripKeyMD5.substring (0, 12) + ")";
        case commentColumn: return patch.comment;
        case dateColumn:    return juce::Time::fromISO8601 (patch.uploadDate).formatted ("%Y/%m/%d");
        default:            return {};
    }
}

bool CommunityListBase::isOwnPatch (int row) const
{
    const auto& patches = processor.getFilteredPatches();
    const auto& own = processor.getTripKeyHash();

    // Without a trip key the user owns nothing, not every patch uploaded without one.
    return juce::isPositiveAndBelow (row, patches.size()) && own.isNotEmpty() && patches.getReference (row).tripKeyMD5 == own;
}

void CommunityListBase::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    ListTableStyle::paintRowBackground (g, row, width, height, selected);
}

void CommunityListBase::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    ListTableStyle::paintCell (g, getCellText (row, columnId), width, height, selected,
                               (float) (height - layout.cellFontInset),
                               { layout.cellInset, 0, width - 2 * layout.cellInset, height });
}

juce::Component* CommunityListBase::refreshComponentForCell (int row, int columnId, bool, juce::Component* existing)
{
    if (columnId != deleteColumn)
        return existing;

    // A button always belongs to the row it was made for, so none is reused.
    delete existing;

    if (! isOwnPatch (row))
        return nullptr;

    auto* button = new juce::ImageButton (deleteButtonName);
    const auto image = VeltResources::getImage (VeltResources::trashIcon);
    button->setImages (false, true, true, image, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {});

    if (! layout.deleteButtonTakesFocus)
    {
        button->setWantsKeyboardFocus (false);
        button->setMouseClickGrabsKeyboardFocus (false);
    }

    button->onClick = [safeThis = juce::Component::SafePointer<CommunityListBase> (this), row]
    {
        if (safeThis != nullptr)
            safeThis->deleteButtonClicked (row);
    };

    return button;
}

void CommunityListBase::programNameChanged (int index)
{
    renamedRows.repaintLater (index);
}

//==============================================================================
void CommunityListBase::applySearchFilter()
{
    processor.setPatchSearchText (searchField->getText().trim());
    table.updateContent();
}

void CommunityListBase::sortOrderChanged (int columnId, bool forwards)
{
    const auto key = sortKeyOf (columnId);

    if (key.isEmpty())
        return;

    processor.sortPatchList (key, forwards);
    table.updateContent();
}

void CommunityListBase::communityPatchListChanged()
{
    table.updateContent();
}

//==============================================================================
void CommunityListBase::selectedRowsChanged (int lastRowSelected)
{
    const auto& patches = processor.getFilteredPatches();

    if (! juce::isPositiveAndBelow (lastRowSelected, patches.size()))
        return;

    auditionUuid = patches.getReference (lastRowSelected).uuid;
    auditionIndex = lastRowSelected;
    auditionPending = true;
    processor.downloadPatch (lastRowSelected);
}

int CommunityListBase::findPatch (const juce::String& uuid, int likelyIndex) const
{
    const auto& patches = processor.getFilteredPatches();

    if (juce::isPositiveAndBelow (likelyIndex, patches.size()) && patches.getReference (likelyIndex).uuid == uuid)
        return likelyIndex;

    for (int i = 0; i < patches.size(); ++i)
        if (patches.getReference (i).uuid == uuid)
            return i;

    return -1;
}

void CommunityListBase::communityPatchDownloaded (int)
{
    // The notice's index was the row when the download ended; the patch is looked up again.
    if (! auditionPending)
        return;

    auditionPending = false;
    const auto index = findPatch (auditionUuid, auditionIndex);

    if (index >= 0 && ! processor.loadCommunityPatch (index))
        showAlert (TRANS ("Download Error"), "The downloaded data is not a program.");
}

void CommunityListBase::communityPatchDownloadFailed (int, juce::String message)
{
    auditionPending = false;
    showAlert (TRANS ("Download Error"), message);
}

void CommunityListBase::returnKeyPressed (int lastRowSelected)
{
    auditionPending = false;
    selection.commitCommunityPatch (lastRowSelected);
}

void CommunityListBase::cellDoubleClicked (int row, int, const juce::MouseEvent&)
{
    returnKeyPressed (row);
}

//==============================================================================
void CommunityListBase::deleteButtonClicked (int row)
{
    const auto& patches = processor.getFilteredPatches();
    auto* root = getCurrentRoot (processor);

    if (! juce::isPositiveAndBelow (row, patches.size()) || root == nullptr)
        return;

    const auto uuid = patches.getReference (row).uuid;
    orvojuce::OrvoAlertComponent::showYesNo (root, TRANS ("Confirmation"), TRANS ("Do you want to delete this item?"),
                                             [safeThis = juce::Component::SafePointer<CommunityListBase> (this), uuid] (int result)
    {
        if (safeThis != nullptr)
            safeThis->deleteConfirmed (result, uuid);
    });
}

void CommunityListBase::deleteConfirmed (int result, const juce::String& uuid)
{
    if (result != 1)
        return;

    const auto index = findPatch (uuid, -1);

    if (index >= 0)
        processor.deletePatch (index);
}

void CommunityListBase::communityPatchDeleted (juce::String)
{
    showAlert (TRANS ("Patch deleted"), TRANS (layout.deletedText));
    table.updateContent();
}

void CommunityListBase::communityPatchDeleteFailed (juce::String, juce::String message)
{
    showAlert (TRANS ("Failed to delete patch"), message);
}

void CommunityListBase::showAlert (const juce::String& title, const juce::String& message)
{
    if (auto* root = getCurrentRoot (processor))
        orvojuce::OrvoAlertComponent::showOk (root, title, message);
}
