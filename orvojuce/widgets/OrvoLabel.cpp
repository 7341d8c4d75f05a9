#include "orvojuce/widgets/OrvoLabel.h"

#include "orvojuce/widgets/DeferredDelete.h"

namespace orvojuce
{

OrvoLabel::OrvoLabel (const juce::String& componentName, const juce::String& labelText)
    : juce::Label (componentName, labelText)
{
    juce::Label::setEditable (false, false, false);
}

OrvoLabel::~OrvoLabel()
{
    if (editor != nullptr)
        editor->onFocusChange = nullptr;
}

void OrvoLabel::setEditable (bool singleClick, bool doubleClick, bool lossOfFocusDiscardsChanges)
{
    editOnSingleClick = singleClick;
    editOnDoubleClick = doubleClick;
    lossOfFocusDiscards = lossOfFocusDiscardsChanges;
    juce::Label::setEditable (false, false, false);
}

void OrvoLabel::setKeyboardParentProvider (OrvoTextEditor::ComponentProvider provider)
{
    keyboardParentProvider = std::move (provider);
}

void OrvoLabel::showEditor()
{
    if (editing)
        return;

    if (editor != nullptr)
        editor->onFocusChange = nullptr;

    editor = std::make_unique<OrvoTextEditor>();
    editor->setText (getText(), true);
    editor->setBorder (juce::BorderSize<int> (1));
    editor->addListener (this);
    editor->setFont (getFont());
    editor->applyFontToAllText (getFont());
    editor->setJustification (getJustificationType());
    copyColoursTo (*editor);

    if (keyboardParentProvider)
        editor->setKeyboardParentProvider (keyboardParentProvider);

    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    parent->addAndMakeVisible (*editor);
    editor->setBounds (getBounds());

    auto* openedEditor = editor.get();
    editor->onFocusChange = [this, openedEditor] (bool gained) {
        if (! gained)
            hideEditor (! openedEditor->escapePressed);
    };

    editor->grabKeyboardFocus();
    editor->selectAll();
    setVisible (false);
    editing = true;
}

void OrvoLabel::hideEditor (bool apply)
{
    if (! editing)
        return;

    if (apply && editor != nullptr)
        setText (editor->getText(), juce::sendNotification);

    if (editor != nullptr)
    {
        editor->removeListener (this);
        editor->onFocusChange = nullptr;

        if (auto* parent = editor->getParentComponent())
            parent->removeChildComponent (editor.get());

        // Called from the editor's own key and focus callbacks, so it must outlive them.
        deleteWhenIdle (std::move (editor));
    }

    setVisible (true);
    editing = false;
}

void OrvoLabel::copyColoursTo (juce::TextEditor& target) const
{
    if (auto* slider = findParentComponentOfClass<juce::Slider>())
    {
        target.setColour (juce::TextEditor::textColourId, slider->findColour (juce::Slider::textBoxTextColourId));
        target.setColour (juce::TextEditor::backgroundColourId, slider->findColour (juce::Slider::textBoxBackgroundColourId));
        target.setColour (juce::TextEditor::highlightColourId, slider->findColour (juce::Slider::textBoxHighlightColourId));
        target.setColour (juce::TextEditor::outlineColourId, slider->findColour (juce::Slider::textBoxOutlineColourId));
        target.setColour (juce::TextEditor::focusedOutlineColourId, slider->findColour (juce::Slider::textBoxOutlineColourId));
        return;
    }

    target.setColour (juce::TextEditor::textColourId, findColour (juce::Label::textColourId));
    target.setColour (juce::TextEditor::backgroundColourId, findColour (juce::Label::backgroundColourId));
    target.setColour (juce::TextEditor::outlineColourId, findColour (juce::Label::outlineColourId));
    target.setColour (juce::TextEditor::focusedOutlineColourId, findColour (juce::Label::outlineColourId));
}

void OrvoLabel::mouseUp (const juce::MouseEvent& event)
{
    if (editOnSingleClick
        && isEnabled()
        && contains (event.getPosition())
        && ! event.mouseWasDraggedSinceMouseDown()
        && ! event.mods.isPopupMenu()
        && ! editing)
    {
        showEditor();
    }
}

void OrvoLabel::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (editOnDoubleClick && isEnabled() && ! event.mods.isPopupMenu() && ! editing)
        showEditor();
}

void OrvoLabel::paint (juce::Graphics& g)
{
    if (! editing)
        juce::Label::paint (g);
}

void OrvoLabel::focusGained (FocusChangeType)
{
    // juce::Label opens its own editor when tabbed to, and would use the empty
    // result of createEditorComponent.
}

} // namespace orvojuce
