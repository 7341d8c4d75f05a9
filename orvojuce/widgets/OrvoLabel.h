#pragma once

#include "orvojuce/widgets/OrvoTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orvojuce
{

/** A label that edits its text in an OrvoTextEditor laid over it in its parent.
    Focus loss commits the edit unless Escape ended it. The base label's own editing
    stays off: its editor factory gives no editor, and every edit goes through
    showEditor and hideEditor here. Message thread only.
*/
class OrvoLabel : public juce::Label
{
public:
    OrvoLabel (const juce::String& componentName = {}, const juce::String& labelText = {});
    ~OrvoLabel() override;

    /** Stores the switches; the base label's editing stays off. */
    void setEditable (bool editOnSingleClick, bool editOnDoubleClick = false,
                      bool lossOfFocusDiscardsChanges = false);

    bool isEditableOnSingleClick() const noexcept { return editOnSingleClick; }
    bool isEditableOnDoubleClick() const noexcept { return editOnDoubleClick; }
    bool doesLossOfFocusDiscardChanges() const noexcept { return lossOfFocusDiscards; }

    /** Passed on to every editor the label opens. */
    void setKeyboardParentProvider (OrvoTextEditor::ComponentProvider provider);

    /** Opens the in-place editor over the label, unless it is already open. */
    void showEditor();

    /** Closes the editor; with apply the label takes the edited text and notifies. */
    void hideEditor (bool apply);

    bool isEditing() const noexcept { return editing; }

    /** The editor of the current or last edit; it lives until the message loop
        deletes it after the edit. */
    OrvoTextEditor* getEditor() const noexcept { return editor.get(); }

    //==============================================================================
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void focusGained (FocusChangeType cause) override;

protected:
    juce::TextEditor* createEditorComponent() override { return nullptr; }
    void textEditorReturnKeyPressed (juce::TextEditor&) override { hideEditor (true); }
    void textEditorEscapeKeyPressed (juce::TextEditor&) override { hideEditor (false); }

private:
    void copyColoursTo (juce::TextEditor& target) const;

    OrvoTextEditor::ComponentProvider keyboardParentProvider;
    std::unique_ptr<OrvoTextEditor> editor;
    bool editing = false;
    bool editOnSingleClick = false;
    bool editOnDoubleClick = false;
    bool lossOfFocusDiscards = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvoLabel)
};

} // namespace orvojuce
