#include "orvojuce/widgets/OrvoTextEditor.h"

#include "orvojuce/widgets/DeferredDelete.h"
#include "orvojuce/widgets/OrvoScreenKeyboard.h"

namespace orvojuce
{

namespace
{
    bool hasNoModifiers (const juce::KeyPress& key)
    {
        const auto mods = key.getModifiers();
        return ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown());
    }
}

OrvoTextEditor::OrvoTextEditor (const juce::String& componentName)
    : juce::TextEditor (componentName, 0)
{
}

OrvoTextEditor::~OrvoTextEditor() = default;

void OrvoTextEditor::setKeyboardParentProvider (ComponentProvider provider)
{
    keyboardParentProvider = std::move (provider);
}

bool OrvoTextEditor::keyPressed (const juce::KeyPress& key)
{
    if (hasNoModifiers (key))
    {
        if (key.getKeyCode() == juce::KeyPress::escapeKey)
        {
            escapePressed = true;
            giveAwayKeyboardFocus();
            return true;
        }

        if (key.getKeyCode() == juce::KeyPress::returnKey)
        {
            escapePressed = false;
            giveAwayKeyboardFocus();
            return true;
        }
    }

    return juce::TextEditor::keyPressed (key);
}

void OrvoTextEditor::focusGained (FocusChangeType cause)
{
    juce::TextEditor::focusGained (cause);

    // A copy, so that the callback may replace or clear the member while it runs.
    if (auto callback = onFocusChange)
        callback (true);

    escapePressed = false;

    if (showScreenKeyboard)
        dockKeyboard();
}

void OrvoTextEditor::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);

    if (auto callback = onFocusChange)
        callback (false);

    // The keyboard goes from the screen at once but is deleted later: a click on its
    // own Enter key ends here, and that click must finish before the keyboard goes.
    if (showScreenKeyboard && keyboard != nullptr)
    {
        if (auto* host = keyboard->getParentComponent())
            host->removeChildComponent (keyboard.get());

        deleteWhenIdle (std::move (keyboard));
    }
}

void OrvoTextEditor::dockKeyboard()
{
    juce::Component* host = keyboardParentProvider ? keyboardParentProvider() : nullptr;

    if (host == nullptr)
        host = getParentComponent();

    if (host == nullptr)
        return;

    keyboard = std::make_unique<OrvoScreenKeyboard>();
    keyboard->setTargetEditor (this);
    host->addAndMakeVisible (*keyboard);

    const int height = keyboard->getHeight();
    keyboard->setBounds (0, host->getHeight() - height, host->getWidth(), height);
}

} // namespace orvojuce
