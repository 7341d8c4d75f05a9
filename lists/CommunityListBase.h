#pragma once

#include "lists/AsyncRowRepainter.h"
#include "lists/ProgramSelection.h"
#include "processor/VeltAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

/** Where a control sits in a community list: x counts from the left edge, from the centre
    (half the list's width) or from the right edge; a stretched width counts from the list's
    width. */
struct CommunityListPlace
{
    enum class From { left, centre, right };

    From from = From::left;
    int x = 0, y = 0, width = 0, height = 0;
    bool stretch = false;

    juce::Rectangle<int> resolve (int listWidth) const;
};

/** What tells the two community lists apart: sizes, fonts, colours, focus rules and buttons. */
struct CommunityListLayout
{
    int width = 0, height = 0;
    int tableTop = 0;
    int headerHeight = 0, rowHeight = 0;
    std::array<int, 5> columnWidths {};
    int cellInset = 0;                        // left and right of a cell's text
    int cellFontInset = 0;                    // row height minus the cell font height

    /** A compact field: the widget library's editor, docking its keyboard on the current
        root; otherwise a plain text editor in the look-and-feel's colours. */
    bool compactField = false;
    bool labelFirst = false;                  // the label is made before the field
    CommunityListPlace searchLabel, searchField, clearButton;
    float searchLabelFontHeight = 0.0f;

    /** OK and Cancel buttons; none when their height is 0. */
    CommunityListPlace okButton, cancelButton;

    /** The list takes the keyboard focus, also from a press on its own area. */
    bool listTakesFocus = false;
    bool deleteButtonTakesFocus = false;

    const char* deletedText = "";
};

/** The community patch list as a table with a search field: the processor's filtered patch
    list, searched, sorted by a header click, auditioned by selecting a row (downloaded, then
    applied), committed by Return or a double-click and cancelled by Escape; the user's own
    patches carry a delete button that asks first.

    The two layouts derive from it and only give their layout. The list closes itself through
    the editor (showProgramList (false, false)), which deletes it. [message thread]
*/
class CommunityListBase : public juce::Component,
                          public juce::TableListBoxModel,
                          public juce::Button::Listener
{
public:
    enum ColumnIds { nameColumn = 1, authorColumn, commentColumn, dateColumn, deleteColumn };

    ~CommunityListBase() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent& event) override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent& event) override;
    void sortOrderChanged (int columnId, bool forwards) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;

    void buttonClicked (juce::Button* button) override;

    // The processor's notifications (see VeltAudioProcessor::Listener). They reach the list
    // through a member of its own: the layouts' constructors and destructors rewrite the
    // list's vtable pointers while it is registered, which a call from the audio or a host
    // thread would race.

    /** [any thread] Repaints that row later, on the message thread. */
    void programNameChanged (int index);
    void communityPatchListChanged();
    void communityPatchDownloaded (int patchIndex);
    void communityPatchDownloadFailed (int patchIndex, juce::String message);
    void communityPatchDeleted (juce::String uuid);
    void communityPatchDeleteFailed (juce::String uuid, juce::String message);

    /** The trimmed search text to the processor, then the table refreshed. */
    void applySearchFilter();

    /** Asks whether to delete the patch of row, which it remembers by its uuid. */
    void deleteButtonClicked (int row);

    /** On Yes (1): deletes the patch with that uuid wherever it is listed now; nothing when
        it is gone. */
    void deleteConfirmed (int result, const juce::String& uuid);

    /** The text a cell shows; empty for a row past the end and for the delete column. */
    juce::String getCellText (int row, int columnId) const;

    /** Whether the patch of row was uploaded with the user's own, non-empty trip key. */
    bool isOwnPatch (int row) const;

    juce::TableListBox& getTable() noexcept { return table; }
    juce::TextEditor& getSearchField() noexcept { return *searchField; }
    juce::Label& getSearchLabel() noexcept { return searchLabel; }
    juce::TextButton& getClearButton() noexcept { return clearButton; }
    /** Null in a layout without them. */
    juce::TextButton* getOkButton() noexcept { return okButton.get(); }
    juce::TextButton* getCancelButton() noexcept { return cancelButton.get(); }

    static constexpr const char* deleteButtonName = "DeleteButton";

protected:
    /** close replaces the editor's showProgramList (false, false), for a list another view
        owns. */
    CommunityListBase (VeltAudioProcessor& processor, const CommunityListLayout& layout, ProgramSelection::Close close);

private:
    /** Final and whole for as long as it is registered. */
    struct ProcessorLink final : public VeltAudioProcessor::Listener
    {
        explicit ProcessorLink (CommunityListBase& l) : list (l) {}

        void programNameChanged (int index) override { list.programNameChanged (index); }
        void communityPatchListChanged() override { list.communityPatchListChanged(); }
        void communityPatchDownloaded (int patchIndex) override { list.communityPatchDownloaded (patchIndex); }
        void communityPatchDownloadFailed (int patchIndex, juce::String message) override { list.communityPatchDownloadFailed (patchIndex, message); }
        void communityPatchDeleted (juce::String uuid) override { list.communityPatchDeleted (uuid); }
        void communityPatchDeleteFailed (juce::String uuid, juce::String message) override { list.communityPatchDeleteFailed (uuid, message); }

        CommunityListBase& list;
    };

    void showAlert (const juce::String& title, const juce::String& message);
    int findPatch (const juce::String& uuid, int likelyIndex) const;

    VeltAudioProcessor& processor;
    const CommunityListLayout& layout;
    ProgramSelection selection;
    juce::TableListBox table;
    std::unique_ptr<juce::TextButton> okButton, cancelButton;
    juce::Label searchLabel;
    std::unique_ptr<juce::TextEditor> searchField;
    juce::TextButton clearButton;

    /** The patch the last selection asked for, found again when its download is announced:
        a sort or fetch in between may have moved it. */
    juce::String auditionUuid;
    int auditionIndex = -1;
    bool auditionPending = false;

    ProcessorLink processorLink { *this };

    AsyncRowRepainter renamedRows { [this] (int row) { row == AsyncRowRepainter::allRows ? table.repaint() : table.repaintRow (row); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommunityListBase)
};
