#include "orvojuce/widgets/OrvoScreenKeyboard.h"
#include "orvojuce/widgets/OrvoTextEditor.h"
#include "tests/support/gui/GuiHarness.h"
#include "WidgetTestWindow.h"

#include <gtest/gtest.h>

#include <vector>

using orvojuce::OrvoScreenKeyboard;
using orvojuce::OrvoTextEditor;
using velt::test::pumpUntil;
using velt::test::WidgetTestWindow;
using Key = OrvoScreenKeyboard::Key;

namespace
{

const auto* const guiEnvironment = ::testing::AddGlobalTestEnvironment (new velt::test::GuiTestEnvironment);

/** An editor on a window with the keyboard docked under it, as a focused field has it. */
class ScreenKeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor.showScreenKeyboard = true;
        editor.setBounds (20, 20, 400, 24);
        window.addAndMakeVisible (editor);
        editor.grabKeyboardFocus();
        ASSERT_TRUE (editor.hasKeyboardFocus (false));
        ASSERT_NE (editor.getScreenKeyboard(), nullptr);
    }

    OrvoScreenKeyboard& keyboard() { return *editor.getScreenKeyboard(); }

    void clickKey (Key key) { window.click (window.centreOf (keyboard().getKey (key))); }

    std::vector<juce::String> letterLabels()
    {
        std::vector<juce::String> labels;
        for (int k = 0; k < Key::numKeys; ++k)
            if (k != Key::shiftKey && k < Key::backspaceKey)
                labels.push_back (keyboard().getKey ((Key) k).getButtonText());
        return labels;
    }

    WidgetTestWindow window { juce::Colours::white, 600, 400 };
    OrvoTextEditor editor;
};

std::vector<juce::String> split (const char* text)
{
    std::vector<juce::String> result;
    for (auto& s : juce::StringArray::fromTokens (text, "\t", {}))
        result.push_back (s == "SP" ? " " : s);
    return result;
}

TEST (ScreenKeyboardLayout, KeysSitInFourRowsCentredInTheWidth)
{
    struct Row { Key first; int count, x, y, width; };
    const std::vector<Row> rows = {
        { Key::keyQ, 10, -276, 16, 48 },          { Key::keyA, 9, -244, 48, 48 },
        { Key::shiftKey, 1, -276, 80, 72 },       { Key::keyZ, 7, -188, 80, 48 },
        { Key::enterKey, 1, 204, 80, 72 },        { Key::modeKey, 1, -276, 112, 72 },
        { Key::spaceKey, 1, -196, 112, 304 },     { Key::backspaceKey, 1, 116, 112, 48 },
        { Key::caretLeftKey, 1, 172, 112, 48 },   { Key::caretRightKey, 1, 228, 112, 48 },
    };

    OrvoScreenKeyboard keyboard;
    EXPECT_EQ (keyboard.getBounds(), juce::Rectangle<int> (0, 0, 568, 152));
    EXPECT_EQ (keyboard.getNumChildComponents(), 33);
    EXPECT_FALSE (keyboard.getWantsKeyboardFocus());
    EXPECT_FALSE (keyboard.getMouseClickGrabsKeyboardFocus());

    for (int width : { 568, 1000, 561 })
    {
        keyboard.setSize (width, 152);
        const int cx = width / 2;
        int covered = 0;

        for (const auto& row : rows)
            for (int i = 0; i < row.count; ++i)
            {
                auto& key = keyboard.getKey ((Key) (row.first + i));
                SCOPED_TRACE ("width " + std::to_string (width) + ", key " + std::to_string (row.first + i));
                EXPECT_EQ (key.getBounds(), juce::Rectangle<int> (cx + row.x + i * 56, row.y, row.width, 24));
                EXPECT_EQ (keyboard.getIndexOfChildComponent (&key), row.first + i);
                EXPECT_FALSE (key.getWantsKeyboardFocus());
                EXPECT_FALSE (key.getMouseClickGrabsKeyboardFocus());
                ++covered;
            }

        EXPECT_EQ (covered, 33);
    }

    EXPECT_EQ (keyboard.getKey (Key::backspaceKey).getButtonText(), "<X]");
    EXPECT_EQ (keyboard.getKey (Key::caretLeftKey).getButtonText(), "<-");
    EXPECT_EQ (keyboard.getKey (Key::caretRightKey).getButtonText(), "->");
    EXPECT_EQ (keyboard.getKey (Key::enterKey).getButtonText(), "Enter");
    EXPECT_EQ (keyboard.getKey (Key::spaceKey).getButtonText(), " ");

    keyboard.setSize (568, 152);
    const auto image = keyboard.createComponentSnapshot (keyboard.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (4, 4), juce::Colour (0xff424242));
}

struct LayerCase
{
    const char* name;
    std::vector<Key> switches;       // Shift and mode presses from the letter layer
    bool shiftOn, numberMode;
    const char* labels;              // the 26 letter keys in key order, tab-separated
    const char* shiftLabel;
    const char* modeLabel;
};

const std::vector<LayerCase> layerCases = {
    { "letters", {}, false, false,
      "q\tw\te\tr\tt\ty\tu\ti\to\tp\ta\ts\td\tf\tg\th\tj\tk\tl\tz\tx\tc\tv\tb\tn\tm", "Shift", "123" },
    { "shift", { Key::shiftKey }, true, false,
      "Q\tW\tE\tR\tT\tY\tU\tI\tO\tP\tA\tS\tD\tF\tG\tH\tJ\tK\tL\tZ\tX\tC\tV\tB\tN\tM", "Shift", "123" },
    { "numbers", { Key::modeKey }, false, true,
      "1\t2\t3\t4\t5\t6\t7\t8\t9\t0\t-\t/\t:\t;\t(\t)\t&\t@\t\"\t.\t,\t?\t!\t'\tSP\tSP", "#+=", "ABC" },
    { "symbols", { Key::modeKey, Key::shiftKey }, true, true,
      "[\t]\t{\t}\t#\t%\t^\t*\t+\t=\t_\t\\\t|\t~\t<\t>\t$\tSP\tSP\t.\t,\t?\t!\t'\t\"\t@", "123", "ABC" },
    // The mode key from the Shift layer clears Shift: numbers, not symbols.
    { "shift then mode", { Key::shiftKey, Key::modeKey }, false, true,
      "1\t2\t3\t4\t5\t6\t7\t8\t9\t0\t-\t/\t:\t;\t(\t)\t&\t@\t\"\t.\t,\t?\t!\t'\tSP\tSP", "#+=", "ABC" },
    { "back to letters", { Key::modeKey, Key::shiftKey, Key::modeKey }, false, false,
      "q\tw\te\tr\tt\ty\tu\ti\to\tp\ta\ts\td\tf\tg\th\tj\tk\tl\tz\tx\tc\tv\tb\tn\tm", "Shift", "123" },
};

TEST_F (ScreenKeyboardTest, EachLayerLabelsAndTypesItsCharacters)
{
    for (const auto& c : layerCases)
    {
        SCOPED_TRACE (c.name);
        editor.setText ({}, false);
        editor.grabKeyboardFocus();
        ASSERT_NE (editor.getScreenKeyboard(), nullptr);
        ASSERT_FALSE (keyboard().isShiftOn() || keyboard().isNumberMode()) << "every focus starts in letters";

        for (auto k : c.switches)
            clickKey (k);

        EXPECT_EQ (keyboard().isShiftOn(), c.shiftOn);
        EXPECT_EQ (keyboard().isNumberMode(), c.numberMode);
        EXPECT_EQ (keyboard().getKey (Key::shiftKey).getButtonText(), c.shiftLabel);
        EXPECT_EQ (keyboard().getKey (Key::modeKey).getButtonText(), c.modeLabel);

        const auto expected = split (c.labels);
        EXPECT_EQ (letterLabels(), expected);

        // Typing every letter key, then space, gives the labels in order: Shift is
        // a toggle that stays on after a character.
        juce::String typed;
        for (int k = 0; k < Key::backspaceKey; ++k)
            if (k != Key::shiftKey)
                clickKey ((Key) k);
        clickKey (Key::spaceKey);

        for (auto& s : expected)
            typed += s;
        EXPECT_EQ (editor.getText(), typed + " ");
        EXPECT_TRUE (editor.hasKeyboardFocus (false)) << "keys never take the focus";
        EXPECT_EQ (keyboard().isShiftOn(), c.shiftOn);

        editor.giveAwayKeyboardFocus();
        velt::test::pumpFor (20);
    }
}

TEST_F (ScreenKeyboardTest, CaretAndBackspaceKeysEditAtTheCaret)
{
    editor.setText ("abc", false);

    struct Step { Key key; int caretBefore; juce::Range<int> selection; const char* text; int caretAfter; };
    const std::vector<Step> steps = {
        { Key::caretLeftKey, 0, {}, "abc", 0 },            // stays at the start
        { Key::caretRightKey, 3, {}, "abc", 3 },           // stays at the end
        { Key::caretLeftKey, 2, {}, "abc", 1 },
        { Key::caretRightKey, 1, {}, "abc", 2 },
        { Key::caretLeftKey, 3, { 0, 2 }, "abc", 1 },      // moves and drops the selection
        { Key::backspaceKey, 2, {}, "ac", 1 },
        { Key::backspaceKey, 0, {}, "abc", 0 },
        { Key::backspaceKey, 3, { 0, 2 }, "c", 0 },        // the selection instead
        { Key::keyQ, 1, {}, "aqbc", 2 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE ("key " + std::to_string (step.key) + " at " + std::to_string (step.caretBefore));
        editor.setText ("abc", false);
        editor.setCaretPosition (step.caretBefore);
        if (! step.selection.isEmpty())
            editor.setHighlightedRegion (step.selection);

        clickKey (step.key);

        EXPECT_EQ (editor.getText(), step.text);
        EXPECT_EQ (editor.getCaretPosition(), step.caretAfter);
        EXPECT_TRUE (editor.getHighlightedRegion().isEmpty());
    }
}

TEST_F (ScreenKeyboardTest, HeldKeysRepeatAfterFiveHundredThenEveryHundredMilliseconds)
{
    struct RepeatCase { Key key; const char* afterPress; const char* afterFirst; const char* afterSecond; };
    const std::vector<RepeatCase> cases = {
        { Key::backspaceKey, "abcde", "abcd", "abc" },
        { Key::keyX, "abcdefx", "abcdefxx", "abcdefxxx" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        editor.setText ("abcdef", false);
        editor.moveCaretToEnd();
        auto& repeat = keyboard().getKeyRepeat();
        const auto at = window.centreOf (keyboard().getKey (c.key));

        EXPECT_EQ (repeat.getNextDelay(), 0);
        window.press (at);
        EXPECT_EQ (editor.getText(), c.afterPress) << "fires on the press";
        EXPECT_EQ (repeat.getNextDelay(), 500);

        repeat.tick();
        EXPECT_EQ (editor.getText(), c.afterFirst);
        EXPECT_EQ (repeat.getNextDelay(), 100);

        repeat.tick();
        EXPECT_EQ (editor.getText(), c.afterSecond);
        EXPECT_EQ (repeat.getNextDelay(), 100) << "no acceleration";

        window.release (at);
        EXPECT_EQ (repeat.getNextDelay(), 0);
        repeat.tick();
        EXPECT_EQ (editor.getText(), c.afterSecond) << "nothing fires once released";
    }

    // Holding Shift toggles the layer at every step.
    const auto shiftAt = window.centreOf (keyboard().getKey (Key::shiftKey));
    std::vector<bool> layers;
    window.press (shiftAt);
    layers.push_back (keyboard().isShiftOn());
    keyboard().getKeyRepeat().tick();
    layers.push_back (keyboard().isShiftOn());
    keyboard().getKeyRepeat().tick();
    layers.push_back (keyboard().isShiftOn());
    window.release (shiftAt);
    EXPECT_EQ (layers, (std::vector<bool> { true, false, true }));
    EXPECT_EQ (keyboard().getKey (Key::keyQ).getButtonText(), "Q");
}

TEST_F (ScreenKeyboardTest, EnterEndsTheEditRemovesTheKeyboardAndCallsOnEnter)
{
    std::vector<juce::String> events;
    editor.onFocusChange = [&] (bool gained) { events.push_back (gained ? "gained" : "lost"); };
    editor.setText ("name", false);

    juce::Component::SafePointer<OrvoScreenKeyboard> docked (&keyboard());
    docked->onEnter = [&] {
        events.push_back ("enter");
        EXPECT_EQ (docked->getParentComponent(), nullptr) << "off the screen before onEnter";
    };

    clickKey (Key::enterKey);

    EXPECT_EQ (events, (std::vector<juce::String> { "lost", "enter" }));
    EXPECT_FALSE (editor.hasKeyboardFocus (true));
    EXPECT_FALSE (editor.escapePressed);
    EXPECT_EQ (editor.getScreenKeyboard(), nullptr);
    EXPECT_EQ (editor.getText(), "name");
    EXPECT_TRUE (pumpUntil ([&] { return docked == nullptr; })) << "deleted after the click";
}

struct RecordingListener : OrvoScreenKeyboard::Listener
{
    void screenKeyPressed (OrvoScreenKeyboard&, const juce::String& text) override { texts.push_back (text); }
    std::vector<juce::String> texts;
};

TEST_F (ScreenKeyboardTest, ListenersHearCharacterKeysOnly)
{
    RecordingListener listener;
    keyboard().addListener (&listener);

    for (auto k : { Key::keyH, Key::shiftKey, Key::keyI, Key::caretLeftKey, Key::backspaceKey,
                    Key::modeKey, Key::keyK, Key::spaceKey })
        clickKey (k);

    EXPECT_EQ (listener.texts, (std::vector<juce::String> { "h", "I", "@", " " }));
    keyboard().removeListener (&listener);
}

TEST (ScreenKeyboardWithoutTarget, TypesNothingButStillTellsListeners)
{
    WidgetTestWindow window;
    OrvoScreenKeyboard keyboard;
    window.addAndMakeVisible (keyboard);
    RecordingListener listener;
    keyboard.addListener (&listener);
    bool entered = false;
    keyboard.onEnter = [&] { entered = true; };

    for (auto k : { Key::keyA, Key::backspaceKey, Key::caretLeftKey, Key::enterKey })
        window.click (window.centreOf (keyboard.getKey (k)));

    EXPECT_EQ (listener.texts, std::vector<juce::String> { "a" });
    EXPECT_FALSE (entered);
}

TEST_F (ScreenKeyboardTest, PicturesOfTheFourLayers)
{
    const std::vector<std::pair<const char*, std::vector<Key>>> layers = {
        { "keyboard-letters", {} },
        { "keyboard-shift", { Key::shiftKey } },
        { "keyboard-numbers", { Key::modeKey } },
        { "keyboard-symbols", { Key::modeKey, Key::shiftKey } },
    };

    for (const auto& [name, switches] : layers)
    {
        editor.grabKeyboardFocus();
        for (auto k : switches)
            clickKey (k);

        keyboard().setSize (568, 152);
        const auto shot = velt::test::Snapshot::of (keyboard());
        shot.save (name);
        const auto& image = shot.getImage();
        EXPECT_EQ (image.getWidth(), 568);
        EXPECT_EQ (image.getPixelAt (2, 2), juce::Colour (0xff424242));
        editor.giveAwayKeyboardFocus();
    }
}

} // namespace
