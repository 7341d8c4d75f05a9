#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace orvojuce
{

class OrvoScreenKeyboard;

/** The text field of the user interface: a juce::TextEditor that reports focus
    changes, ends an edit on plain Escape or Return by giving away the keyboard focus
    (remembering in escapePressed which of the two it was), and, when switched on,
    docks an on-screen keyboard at the bottom of a host component while it has focus.

    Plain Escape and Return never reach juce::TextEditor's own key handling, so its
    listeners get no Return or Escape notification from those two keys. Message
    thread only.
*/
class OrvoTextEditor : public juce::TextEditor
{
public:
    using ComponentProvider = std::function<juce::Component*()>;

    explicit OrvoTextEditor (const juce::String& componentName = {});
    ~OrvoTextEditor() override;

    /** Names the component that hosts the on-screen keyboard; when it is empty or
        returns null, the editor's parent hosts it. */
    void setKeyboardParentProvider (ComponentProvider provider);

    /** The docked keyboard, or null while none is shown. */
    OrvoScreenKeyboard* getScreenKeyboard() const noexcept { return keyboard.get(); }

    /** Called with true when the editor gains the keyboard focus, false when it loses it. */
    std::function<void (bool)> onFocusChange;

    /** True when the last edit was ended by Escape; cleared when the editor gains focus. */
    bool escapePressed = false;

    /** Whether focusing the editor docks the on-screen keyboard. */
    bool showScreenKeyboard = false;

    //==============================================================================
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;

private:
    void dockKeyboard();

    ComponentProvider keyboardParentProvider;
    std::unique_ptr<OrvoScreenKeyboard> keyboard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvoTextEditor)
};

} // namespace orvojuce
