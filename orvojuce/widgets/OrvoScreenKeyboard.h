#pragma once

#include "orvojuce/widgets/HeldKeyRepeat.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace orvojuce
{

class OrvoTextEditor;

/** An on-screen text keyboard of 33 keys in four rows, with a letter, a Shift, a
    number and a symbol layer, that types into a target editor. Keys fire on
    mouse-down and repeat while held; neither the keyboard nor its keys take the
    keyboard focus, so the target keeps it while the user types. Message thread only.
*/
class OrvoScreenKeyboard : public juce::Component,
                           public juce::Button::Listener
{
public:
    /** Told of every character key (letters, symbols, space) with the key's text. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void screenKeyPressed (OrvoScreenKeyboard& keyboard, const juce::String& keyText) = 0;
    };

    /** The keys in child order. */
    enum Key
    {
        keyQ, keyW, keyE, keyR, keyT, keyY, keyU, keyI, keyO, keyP,
        keyA, keyS, keyD, keyF, keyG, keyH, keyJ, keyK, keyL,
        shiftKey,
        keyZ, keyX, keyC, keyV, keyB, keyN, keyM,
        backspaceKey, modeKey, spaceKey, enterKey, caretLeftKey, caretRightKey,
        numKeys
    };

    static constexpr int defaultWidth = 568;
    static constexpr int defaultHeight = 152;

    OrvoScreenKeyboard();
    ~OrvoScreenKeyboard() override;

    void setTargetEditor (OrvoTextEditor* editor);
    OrvoTextEditor* getTargetEditor() const noexcept;

    void addListener (Listener* listener)       { listeners.add (listener); }
    void removeListener (Listener* listener)    { listeners.remove (listener); }

    /** Called after Enter has ended the target's edit. */
    std::function<void()> onEnter;

    juce::TextButton& getKey (Key key) noexcept { return keys[(size_t) key]; }
    bool isShiftOn() const noexcept { return shiftOn; }
    bool isNumberMode() const noexcept { return numberMode; }
    HeldKeyRepeat& getKeyRepeat() noexcept { return keyRepeat; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button* button) override;

    /** Relabels the letter keys and the Shift and mode keys for the current layer. */
    void updateKeyLabels();

private:
    void press (juce::Button& button);
    void typeKeyText (const juce::String& text);
    void pressEnter();

    juce::ListenerList<Listener> listeners;
    juce::Component::SafePointer<OrvoTextEditor> target;
    bool shiftOn = false;
    bool numberMode = false;
    std::array<juce::TextButton, numKeys> keys;
    HeldKeyRepeat keyRepeat;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvoScreenKeyboard)
};

} // namespace orvojuce
