// The desktop program list panel through the real editor: opening, auditioning, committing,
// cancelling in every way, writing into a slot, and what the panel shows.

#include "tests/lists/ListTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{
using namespace velt::test::lists;
using velt::test::ProcessorHarness;
using velt::test::Snapshot;

juce::KeyPress key (int code)
{
    return juce::KeyPress (code);
}

/** A key as the window delivers it: to the focused component first, then up its parents. */
void pressKey (juce::Component& focused, int code)
{
    focused.grabKeyboardFocus();
    ASSERT_TRUE (focused.hasKeyboardFocus (false));
    focused.getPeer()->handleKeyPress (key (code));
    velt::test::pumpFor();
}

bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

TEST (ProgramListPanel, CommitsAndCancelsThroughItsTables)
{
    ProcessorHarness processor;
    const auto slots = captureSlots (*processor, { 0, 3, 4, 5, 7, 9 });
    juce::int64 time = 1000000;

    struct Case
    {
        const char* what;
        std::vector<int> auditions;
        std::function<void (MacProgramListComponent&)> end;
        int result;                 // the slot that plays and is current afterwards
        std::vector<int> changes;
    };

    const Case cases[] = {
        { "Escape", { 3, 5, 7 }, [] (MacProgramListComponent& p) { pressKey (p.getPresetList().getTable(), juce::KeyPress::escapeKey); }, 0, {} },
        { "X", { 3, 5, 7 }, [] (MacProgramListComponent& p) { p.getCloseButton().triggerClick(); velt::test::pumpFor(); }, 0, {} },
        { "double-click", { 7 }, [&time] (MacProgramListComponent& p) { doubleClickRow (p.getPresetList().getTable(), 9, time += 10000); }, 9, { 9 } },
        { "Return", { 7, 4 }, [] (MacProgramListComponent& p) { pressKey (p.getPresetList().getTable(), juce::KeyPress::returnKey); }, 4, { 4 } },
        { "editor deleted", { 3, 5, 7 }, [&processor] (MacProgramListComponent&) { processor.closeEditor(); }, 0, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& editor = processor.openEditor (true);
        processor->setCurrentProgram (0);
        ListenerLog log (*processor);

        editor.showProgramList (true, false);
        auto* panel = findPanel (editor);
        ASSERT_NE (panel, nullptr);
        auto& table = panel->getPresetList().getTable();
        EXPECT_TRUE (captureState (*processor) == slots.at (0));

        for (auto slot : c.auditions)
        {
            table.selectRow (slot);
            EXPECT_EQ (captureState (*processor).engine, slots.at (slot).engine);
            EXPECT_EQ (captureState (*processor).host, slots.at (0).host);
            EXPECT_EQ (processor->getCurrentProgram(), 0);
            EXPECT_TRUE (processor->isPreviewing());
        }

        c.end (*panel);
        EXPECT_TRUE (captureState (*processor) == slots.at (c.result));
        EXPECT_EQ (processor->getCurrentProgram(), c.result);
        EXPECT_FALSE (processor->isPreviewing());
        EXPECT_EQ (log.programChanges, c.changes);

        if (auto* open = processor.getEditor())
        {
            EXPECT_EQ (findPanel (*open), nullptr);
        }
    }
}

TEST (ProgramListPanel, SelectModeShowsThreeTabsAndKeepsItsModeAndPlace)
{
    ProcessorHarness processor;
    processor->setCurrentProgram (2);
    auto& editor = processor.openEditor();

    // Closing with none open does nothing.
    editor.showProgramList (false, false);
    EXPECT_FALSE (processor->isPreviewing());

    editor.showProgramList (true, false);
    auto* panel = findPanel (editor);
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (processor->isPreviewing());

    // A write request while it is open keeps the panel as it is.
    editor.showProgramList (true, true);
    EXPECT_EQ (findPanel (editor), panel);
    int panels = 0;

    for (auto* child : editor.getCurrentRoot()->getChildren())
        panels += dynamic_cast<MacProgramListComponent*> (child) != nullptr ? 1 : 0;

    EXPECT_EQ (panels, 1);
    EXPECT_FALSE (panel->isWriteMode());

    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 1752, 888));
    EXPECT_EQ (tabNames (panel->getTabs()), juce::StringArray ({ "Preset", "Folder", "Community" }));
    EXPECT_EQ (panel->getTabs().getBounds(), juce::Rectangle<int> (0, 48, 1752, 840));
    EXPECT_EQ (panel->getTabs().getTabBarDepth(), 48);
    EXPECT_EQ (panel->getCloseButton().getBounds(), juce::Rectangle<int> (8, 8, 32, 32));
    EXPECT_EQ (panel->getCloseButton().getButtonText(), "X");
    EXPECT_EQ (panel->getTitleLabel().getBounds(), juce::Rectangle<int> (48, 8, 1528, 32));
    EXPECT_EQ (panel->getTitleLabel().getText(), "Select a program");
    EXPECT_FALSE (panel->getOverwriteButton().isVisible());

    // The current row is selected, and scrolled to, without an audition.
    auto& list = panel->getPresetList();
    auto& table = list.getTable();
    EXPECT_EQ (table.getSelectedRows().size(), 1);
    EXPECT_EQ (table.getSelectedRow (0), 2);
    EXPECT_EQ (table.getNumRows(), 128);
    EXPECT_EQ (table.getBounds().getBottom(), list.getHeight() - 40);
    EXPECT_EQ (table.getHeader().getNumColumns (true), 4);

    // A name changed on another thread reaches the table on the message thread.
    std::thread renamer ([&processor] { processor->callListeners ([] (VeltAudioProcessor::Listener& l) { l.programNameChanged (1); }); });
    renamer.join();
    velt::test::pumpFor();

    const auto shot = Snapshot::of (*panel);
    shot.save();
    const auto at = [&] (int row, int x) { return panel->getLocalPoint (&table, rowCentre (table, row, x)); };
    const auto background = juce::Colour (0xff323e44);
    const auto tableBackground = table.findColour (juce::ListBox::backgroundColourId);
    EXPECT_EQ (shot.at (1700, 24), background);
    EXPECT_EQ (shot.at (at (2, 30).x, at (2, 30).y - 10), juce::Colour (0xff00ffbf));
    EXPECT_TRUE (near (shot.at (at (4, 30).x, at (4, 30).y - 10), tableBackground.overlaidWith (juce::Colour (0x1000ffbf))))
        << shot.at (at (4, 30).x, at (4, 30).y - 10).toDisplayString (true);
    EXPECT_TRUE (near (shot.at (at (3, 30).x, at (3, 30).y - 10), tableBackground));
    // The separator, a line one pixel thick centred on y = 39, covers the rows 38 and 39 by half.
    EXPECT_TRUE (near (shot.at (at (3, 30).x, at (3, 30).y + 19), tableBackground.overlaidWith (juce::Colour (0x2000ffbf))));

    editor.showProgramList (false, false);
    EXPECT_EQ (findPanel (editor), nullptr);
    EXPECT_FALSE (processor->isPreviewing());
}

TEST (ProgramListPanel, WriteModeAsksAndStoresTheEditBufferIntoTheSlot)
{
    ProcessorHarness processor;
    auto& editor = processor.openEditor();
    auto& root = *editor.getCurrentRoot();
    processor->setCurrentProgramName ("Lead A");
    auto* cutoff = processor->getParameters()[1];
    cutoff->setValueNotifyingHost (cutoff->getValue() > 0.5f ? 0.2f : 0.8f);
    const auto editedCutoff = cutoff->getValue();
    const auto edited = captureState (*processor);
    const auto slot12 = processor->getProgramName (12);
    const auto bankBefore = readBankFile (*processor);

    editor.showProgramList (true, true);
    auto* panel = findPanel (editor);
    ASSERT_NE (panel, nullptr);
    EXPECT_FALSE (processor->isPreviewing());
    EXPECT_EQ (tabNames (panel->getTabs()), juce::StringArray ({ "Preset", "Community" }));
    EXPECT_EQ (panel->getTitleLabel().getText(), "Write a program");
    EXPECT_TRUE (panel->getOverwriteButton().isVisible());
    EXPECT_EQ (panel->getOverwriteButton().getBounds(), juce::Rectangle<int> (1584, 8, 120, 32));

    auto& table = panel->getPresetList().getTable();
    EXPECT_EQ (table.getSelectedRow (0), 0);

    // Choosing the target auditions nothing, and there is only one.
    table.selectRow (14);
    table.selectRow (12, false, false);
    EXPECT_EQ (table.getSelectedRows().size(), 1);
    EXPECT_TRUE (captureState (*processor) == edited);

    Snapshot::of (*panel, 0.5f).save();

    struct Question
    {
        const char* what;
        std::function<void()> ask;
        juce::String lineBreak;
    };

    const Question questions[] = {
        { "Overwrite", [panel] { panel->getOverwriteButton().triggerClick(); velt::test::pumpFor(); }, "\n\n" },
        { "Return on row 12", [&table] { table.keyPressed (key (juce::KeyPress::returnKey)); }, "\n" },
    };

    // No keeps the panel and the bank; asked again, Yes stores.
    for (const auto& answerText : { "No", "Yes" })
    {
        for (const auto& q : questions)
        {
            SCOPED_TRACE (juce::String (q.what) + ", " + answerText);

            if (findPanel (editor) == nullptr)
                break;

            q.ask();
            auto* alert = findChild<orvojuce::OrvoAlertComponent> (root);
            ASSERT_NE (alert, nullptr);
            const juce::String question = "Are you sure to overwrite?" + q.lineBreak + "Lead A >> 012:" + slot12;
            EXPECT_EQ (alertTexts (*alert), juce::StringArray ("Write a program", question));
            answer (*alert, answerText);
            EXPECT_EQ (findChild<orvojuce::OrvoAlertComponent> (root), nullptr);

            if (juce::String (answerText) == "No")
            {
                EXPECT_EQ (findPanel (editor), panel);
                EXPECT_EQ (processor->getProgramName (12), slot12);
                EXPECT_TRUE (readBankFile (*processor)->isEquivalentTo (bankBefore.get(), false));
            }
        }
    }

    EXPECT_EQ (findPanel (editor), nullptr);
    EXPECT_EQ (processor->getCurrentProgram(), 12);
    EXPECT_NEAR (cutoff->getValue(), editedCutoff, 1.0e-6f);
    const auto onDisk = readBankFile (*processor);
    auto* stored = onDisk->getChildElement (12);
    EXPECT_EQ (VeltAudioProcessor::getProgramField (stored, "Name"), "Lead A");
    EXPECT_EQ (VeltAudioProcessor::getPatchMD5 (stored), VeltAudioProcessor::hashProgramTree (stored));
    EXPECT_EQ (VeltAudioProcessor::hashProgramTree (stored), engineHash (*processor));

    // Overwrite with no selected row asks nothing.
    editor.showProgramList (true, true);
    panel = findPanel (editor);
    ASSERT_NE (panel, nullptr);
    panel->getPresetList().getTable().deselectAllRows();
    panel->getOverwriteButton().triggerClick();
    velt::test::pumpFor();
    EXPECT_EQ (findChild<orvojuce::OrvoAlertComponent> (root), nullptr);
    EXPECT_EQ (findPanel (editor), panel);
}

TEST (ProgramListPanel, SelectModeReloadsABankFileChangedOnDisk)
{
    ProcessorHarness processor;
    auto& editor = processor.openEditor();
    const auto file = bankFile (*processor);
    const auto original = processor->getProgramName (4);

    for (const auto writeMode : { true, false })
    {
        SCOPED_TRACE (writeMode ? "write mode" : "select mode");
        auto bank = readBankFile (*processor);
        ASSERT_NE (bank, nullptr);
        auto* name = bank->getChildElement (4)->getChildByName ("CurrentProgram")->getChildByName ("VELTProgram")->getChildByName ("Name");
        name->deleteAllTextElements();
        name->addTextElement (writeMode ? "Changed while writing" : "Changed on disk");
        ASSERT_TRUE (file.replaceWithText (bank->toString()));
        // Whole seconds here: the file must be at least a second newer than the last load.
        ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (2.0 + (writeMode ? 0 : 4))));

        editor.showProgramList (true, writeMode);
        EXPECT_EQ (processor->getProgramName (4), writeMode ? original : "Changed on disk");
        EXPECT_EQ (findPanel (editor)->getPresetList().getCellText (4, MacPresetListComponent::nameColumn), processor->getProgramName (4));
        editor.showProgramList (false, false);
    }
}
}
