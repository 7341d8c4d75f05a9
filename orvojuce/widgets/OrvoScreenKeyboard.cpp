#include "orvojuce/widgets/OrvoScreenKeyboard.h"

#include "orvojuce/widgets/OrvoTextEditor.h"

namespace orvojuce
{

namespace
{
    const juce::Colour backgroundColour { 0xff424242 };

    constexpr int numLetterKeys = 26;
    constexpr int keyHeight = 24;
    constexpr int keyStep = 56;

    /** What a letter key types in the number and the symbol layer; the letter and
        Shift layers type the letter itself in lower and upper case. */
    struct LetterKey
    {
        OrvoScreenKeyboard::Key key;
        const char* letter;
        const char* number;
        const char* symbol;
    };

    using K = OrvoScreenKeyboard::Key;

    const LetterKey letterKeys[numLetterKeys] = {
        { K::keyQ, "q", "1", "[" },  { K::keyW, "w", "2", "]" },  { K::keyE, "e", "3", "{" },
        { K::keyR, "r", "4", "}" },  { K::keyT, "t", "5", "#" },  { K::keyY, "y", "6", "%" },
        { K::keyU, "u", "7", "^" },  { K::keyI, "i", "8", "*" },  { K::keyO, "o", "9", "+" },
        { K::keyP, "p", "0", "=" },
        { K::keyA, "a", "-", "_" },  { K::keyS, "s", "/", "\\" }, { K::keyD, "d", ":", "|" },
        { K::keyF, "f", ";", "~" },  { K::keyG, "g", "(", "<" },  { K::keyH, "h", ")", ">" },
        { K::keyJ, "j", "&", "$" },  { K::keyK, "k", "@", " " },  { K::keyL, "l", "\"", " " },
        { K::keyZ, "z", ".", "." },  { K::keyX, "x", ",", "," },  { K::keyC, "c", "?", "?" },
        { K::keyV, "v", "!", "!" },  { K::keyB, "b", "'", "'" },  { K::keyN, "n", " ", "\"" },
        { K::keyM, "m", " ", "@" },
    };

    /** First texts of the keys that are not letters. */
    struct FunctionKey
    {
        OrvoScreenKeyboard::Key key;
        const char* text;
    };

    const FunctionKey functionKeys[] = {
        { K::shiftKey, "Shift" },   { K::backspaceKey, "<X]" }, { K::modeKey, "123" },
        { K::enterKey, "Enter" },   { K::caretLeftKey, "<-" },  { K::caretRightKey, "->" },
    };

    /** A key's place: x counts from the keyboard's horizontal centre. */
    struct KeyPlace
    {
        OrvoScreenKeyboard::Key first;
        int count, x, y, width;
    };

    const KeyPlace keyPlaces[] = {
        { K::keyQ, 10, -276, 16, 48 },
        { K::keyA, 9, -244, 48, 48 },
        { K::shiftKey, 1, -276, 80, 72 },
        { K::keyZ, 7, -188, 80, 48 },
        { K::enterKey, 1, 204, 80, 72 },
        { K::modeKey, 1, -276, 112, 72 },
        { K::spaceKey, 1, -196, 112, 304 },
        { K::backspaceKey, 1, 116, 112, 48 },
        { K::caretLeftKey, 1, 172, 112, 48 },
        { K::caretRightKey, 1, 228, 112, 48 },
    };
}

OrvoScreenKeyboard::OrvoScreenKeyboard()
    : keyRepeat ([this] (juce::Button& key) { press (key); })
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);

    for (auto& key : keys)
    {
        addAndMakeVisible (key);
        key.addListener (this);
        key.setWantsKeyboardFocus (false);
        key.setMouseClickGrabsKeyboardFocus (false);
        key.setTriggeredOnMouseDown (true);
    }

    for (const auto& letterKey : letterKeys)
        getKey (letterKey.key).setButtonText (juce::translate (letterKey.letter));

    for (const auto& functionKey : functionKeys)
        getKey (functionKey.key).setButtonText (juce::translate (functionKey.text));

    getKey (spaceKey).setButtonText (" ");

    setSize (defaultWidth, defaultHeight);
}

OrvoScreenKeyboard::~OrvoScreenKeyboard()
{
    keyRepeat.stop();
}

void OrvoScreenKeyboard::setTargetEditor (OrvoTextEditor* editor)
{
    target = editor;
}

OrvoTextEditor* OrvoScreenKeyboard::getTargetEditor() const noexcept
{
    return target.getComponent();
}

void OrvoScreenKeyboard::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void OrvoScreenKeyboard::resized()
{
    const int cx = getWidth() / 2;

    for (const auto& place : keyPlaces)
        for (int i = 0; i < place.count; ++i)
            keys[(size_t) place.first + (size_t) i].setBounds (cx + place.x + i * keyStep, place.y,
                                                               place.width, keyHeight);
}

void OrvoScreenKeyboard::updateKeyLabels()
{
    for (const auto& letterKey : letterKeys)
    {
        const juce::String letter (letterKey.letter);
        const juce::String text = numberMode ? juce::String (shiftOn ? letterKey.symbol : letterKey.number)
                                             : (shiftOn ? letter.toUpperCase() : letter);
        getKey (letterKey.key).setButtonText (text);
    }

    getKey (shiftKey).setButtonText (juce::translate (numberMode ? (shiftOn ? "123" : "#+=") : "Shift"));
    getKey (modeKey).setButtonText (juce::translate (numberMode ? "ABC" : "123"));
}

void OrvoScreenKeyboard::buttonClicked (juce::Button* button)
{
    press (*button);
}

void OrvoScreenKeyboard::buttonStateChanged (juce::Button* button)
{
    keyRepeat.keyStateChanged (*button);
}

void OrvoScreenKeyboard::press (juce::Button& button)
{
    auto* editor = target.getComponent();

    if (&button == &getKey (shiftKey))
    {
        shiftOn = ! shiftOn;
        updateKeyLabels();
    }
    else if (&button == &getKey (modeKey))
    {
        numberMode = ! numberMode;
        shiftOn = false;
        updateKeyLabels();
    }
    else if (&button == &getKey (backspaceKey))
    {
        if (editor != nullptr)
            editor->deleteBackwards (false);
    }
    else if (&button == &getKey (enterKey))
    {
        pressEnter();
    }
    else if (&button == &getKey (caretLeftKey))
    {
        if (editor != nullptr)
            editor->setCaretPosition (editor->getCaretPosition() - 1);
    }
    else if (&button == &getKey (caretRightKey))
    {
        if (editor != nullptr)
            editor->setCaretPosition (editor->getCaretPosition() + 1);
    }
    else
    {
        typeKeyText (button.getButtonText());
    }
}

void OrvoScreenKeyboard::typeKeyText (const juce::String& text)
{
    if (auto* editor = target.getComponent())
        editor->insertTextAtCaret (text);

    listeners.call ([this, &text] (Listener& l) { l.screenKeyPressed (*this, text); });
}

void OrvoScreenKeyboard::pressEnter()
{
    auto* editor = target.getComponent();

    if (editor == nullptr)
        return;

    // Ending the edit takes this keyboard off the screen; it is deleted only after
    // this click has been handled, so the steps below still run on a live object.
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    if (auto* stillThere = target.getComponent())
        stillThere->giveAwayKeyboardFocus();

    if (auto callback = onEnter)
        callback();
}

} // namespace orvojuce
