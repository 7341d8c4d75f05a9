#include "orvojuce/widgets/OrvoScreenKeyboard.h"
#include "orvojuce/widgets/OrvoTextEditor.h"
#include "tests/support/gui/GuiHarness.h"
#include "WidgetTestWindow.h"

#include <gtest/gtest.h>

#include <vector>

using orvojuce::OrvoScreenKeyboard;
using orvojuce::OrvoTextEditor;
using velt::test::WidgetTestWindow;

namespace
{

const auto* const guiEnvironment = ::testing::AddGlobalTestEnvironment (new velt::test::GuiTestEnvironment);

struct NotificationCounter : juce::TextEditor::Listener
{
    void textEditorReturnKeyPressed (juce::TextEditor&) override { ++returns; }
    void textEditorEscapeKeyPressed (juce::TextEditor&) override { ++escapes; }
    int returns = 0, escapes = 0;
};

struct KeyCase
{
    const char* name;
    int keyCode;
    juce::ModifierKeys mods;
    bool endsEdit, escapePressed;
    int returnNotes, escapeNotes;    // juce::TextEditor's own listener notifications
};

TEST (OrvoTextEditorKeys, PlainEscapeAndReturnEndTheEditOthersReachTheTextEditor)
{
    using K = juce::KeyPress;
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto alt = juce::ModifierKeys::altModifier;
    const std::vector<KeyCase> cases = {
        { "Escape", K::escapeKey, {}, true, true, 0, 0 },
        { "Return", K::returnKey, {}, true, false, 0, 0 },
        { "Shift+Return", K::returnKey, shift, false, false, 0, 0 },
        { "Ctrl+Return", K::returnKey, ctrl, false, false, 0, 0 },
        { "Ctrl+Escape", K::escapeKey, ctrl, false, false, 0, 1 },
        { "Alt+Escape", K::escapeKey, alt, false, false, 0, 1 },
        { "Shift+Escape", K::escapeKey, shift, false, false, 0, 1 },
    };

    WidgetTestWindow window;
    OrvoTextEditor editor ("field");
    EXPECT_EQ (editor.getName(), "field");
    EXPECT_EQ (editor.getPasswordCharacter(), 0);
    editor.setBounds (10, 10, 200, 24);
    window.addAndMakeVisible (editor);
    NotificationCounter notes;
    editor.addListener (&notes);

    std::vector<std::pair<bool, bool>> focusCalls; // (gained, escapePressed at the call)
    editor.onFocusChange = [&] (bool gained) { focusCalls.emplace_back (gained, editor.escapePressed); };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A stale flag from an earlier Escape must be cleared by the new focus.
        editor.escapePressed = true;
        editor.grabKeyboardFocus();
        ASSERT_TRUE (editor.hasKeyboardFocus (false));
        EXPECT_FALSE (editor.escapePressed);
        focusCalls.clear();
        notes = {};

        window.key (c.keyCode, c.mods);
        ASSERT_TRUE (velt::test::pumpPosted()); // juce::TextEditor notifies its listeners asynchronously

        EXPECT_EQ (! editor.hasKeyboardFocus (false), c.endsEdit);
        EXPECT_EQ (editor.escapePressed, c.escapePressed);
        EXPECT_EQ (notes.returns, c.returnNotes);
        EXPECT_EQ (notes.escapes, c.escapeNotes);

        if (c.endsEdit)
            EXPECT_EQ (focusCalls, (std::vector<std::pair<bool, bool>> { { false, c.escapePressed } }));
        else
            EXPECT_TRUE (focusCalls.empty());

        editor.giveAwayKeyboardFocus();
    }

    editor.removeListener (&notes);
}

enum class Host { provided, providerGivesNull, noProvider };

struct DockCase
{
    const char* name;
    bool switchedOn;
    Host host;
    bool editorHasParent;
    const char* expectedHost;      // "host", "parent" or nullptr for no keyboard
};

TEST (OrvoTextEditorDocking, KeyboardDocksAtTheBottomOfItsHostWhileFocused)
{
    const std::vector<DockCase> cases = {
        { "switched off", false, Host::provided, true, nullptr },
        { "provider's host", true, Host::provided, true, "host" },
        { "provider gives null", true, Host::providerGivesNull, true, "parent" },
        { "no provider", true, Host::noProvider, true, "parent" },
        { "provider host, editor on the desktop", true, Host::provided, false, "host" },
        { "nothing to host it", true, Host::noProvider, false, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        WidgetTestWindow window (juce::Colours::white, 900, 700);
        juce::Component parent, host;
        parent.setBounds (0, 0, 700, 500);
        host.setBounds (100, 0, 800, 600);
        window.addAndMakeVisible (parent);
        window.addAndMakeVisible (host);

        OrvoTextEditor editor;
        editor.showScreenKeyboard = c.switchedOn;
        editor.setBounds (10, 10, 200, 24);

        if (c.host == Host::provided)
            editor.setKeyboardParentProvider ([&host] { return &host; });
        else if (c.host == Host::providerGivesNull)
            editor.setKeyboardParentProvider ([] { return nullptr; });

        if (c.editorHasParent)
            parent.addAndMakeVisible (editor);
        else
        {
            editor.addToDesktop (0);
            editor.setVisible (true);
            editor.toFront (true);
            velt::test::pumpFor();
        }

        editor.grabKeyboardFocus();
        ASSERT_TRUE (editor.hasKeyboardFocus (false));
        auto* keyboard = editor.getScreenKeyboard();

        if (c.expectedHost == nullptr)
        {
            EXPECT_EQ (keyboard, nullptr);
            continue;
        }

        ASSERT_NE (keyboard, nullptr);
        auto& expectedHost = juce::String (c.expectedHost) == "host" ? host : parent;
        EXPECT_EQ (keyboard->getParentComponent(), &expectedHost);
        EXPECT_EQ (expectedHost.getIndexOfChildComponent (keyboard), expectedHost.getNumChildComponents() - 1);
        EXPECT_EQ (keyboard->getBounds(), juce::Rectangle<int> (0, expectedHost.getHeight() - 152, expectedHost.getWidth(), 152));
        EXPECT_EQ (keyboard->getTargetEditor(), &editor);
        EXPECT_TRUE (keyboard->isVisible());

        juce::Component::SafePointer<OrvoScreenKeyboard> first (keyboard);
        editor.giveAwayKeyboardFocus();
        EXPECT_EQ (first->getParentComponent(), nullptr) << "off the screen at once";
        EXPECT_EQ (editor.getScreenKeyboard(), nullptr);
        EXPECT_TRUE (velt::test::pumpUntil ([&] { return first == nullptr; }));

        // A later focus builds a fresh keyboard.
        editor.grabKeyboardFocus();
        ASSERT_NE (editor.getScreenKeyboard(), nullptr);
        EXPECT_EQ (editor.getScreenKeyboard()->getParentComponent(), &expectedHost);
        editor.giveAwayKeyboardFocus();
        velt::test::pumpFor (20);
    }
}

TEST (OrvoTextEditorDocking, DeletingAFocusedEditorTakesItsKeyboardAlong)
{
    WidgetTestWindow window;
    auto editor = std::make_unique<OrvoTextEditor>();
    editor->showScreenKeyboard = true;
    editor->setBounds (10, 10, 200, 24);
    window.addAndMakeVisible (*editor);
    editor->grabKeyboardFocus();
    ASSERT_NE (editor->getScreenKeyboard(), nullptr);

    editor.reset();
    EXPECT_EQ (window.getNumChildComponents(), 0);
}

} // namespace
