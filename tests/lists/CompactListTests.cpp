// The compact layout's program lists through the real editor: the program list with its own
// keyboard, its preset page, the overwrite grid and the mini list of the LIST tab.

#include "tests/lists/ListTestSupport.h"

#include "editor/IphoneMainComponent.h"
#include "engine/VeltCore.h"
#include "lists/IphoneMiniProgramList.h"
#include "lists/IphonePresetListComponent.h"
#include "lists/IphoneProgramList.h"
#include "lists/IphoneProgramListForWrite.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace velt::test::lists;
using velt::test::MouseDriver;
using velt::test::ProcessorHarness;
using velt::test::pumpFor;
using velt::test::pumpUntil;
using velt::test::Snapshot;

VeltAudioProcessorEditor& openCompactEditor (ProcessorHarness& processor)
{
    processor->setMobileEditor (true);
    return processor.openEditor (true);
}

IphoneMainComponent& rootOf (VeltAudioProcessorEditor& editor)
{
    return *dynamic_cast<IphoneMainComponent*> (editor.getCurrentRoot());
}

IphoneProgramList* openProgramList (VeltAudioProcessorEditor& editor)
{
    editor.showProgramList (true, false);
    return findChild<IphoneProgramList> (*editor.getCurrentRoot());
}

IphonePresetListComponent& presetsOf (IphoneProgramList& list)
{
    return *dynamic_cast<IphonePresetListComponent*> (list.getTabs().getTabContentComponent (0));
}

bool settled (juce::Component& component)
{
    return ! juce::Desktop::getInstance().getAnimator().isAnimating (&component);
}

juce::StringArray bankNames (VeltAudioProcessor& processor)
{
    juce::StringArray names;

    for (int i = 0; i < processor.getNumPrograms(); ++i)
        names.add (processor.getProgramName (i));

    return names;
}

juce::String bankFileName (VeltAudioProcessor& processor, int slot)
{
    const auto onDisk = readBankFile (processor);
    return onDisk != nullptr ? VeltAudioProcessor::getProgramField (onDisk->getChildElement (slot), "Name") : juce::String();
}

/** Whether row is wholly inside the list box's visible rows. */
bool rowVisible (juce::ListBox& list, int row)
{
    const auto* viewport = list.getViewport();
    const auto top = viewport->getViewPositionY();
    return row * list.getRowHeight() >= top && (row + 1) * list.getRowHeight() <= top + viewport->getViewHeight();
}

/** A click at x of row, in the list box's coordinates as it is scrolled. */
void clickRow (juce::ListBox& list, int row, int x, juce::int64 timeMs)
{
    list.scrollToEnsureRowIsOnscreen (row);
    const auto area = list.getRowPosition (row, true);
    MouseDriver (list).click ({ (float) x, (float) area.getCentreY() }, timeMs);
    pumpFor();
}

orvojuce::OrvoAlertComponent* findAlert (juce::Component& root)
{
    return findChild<orvojuce::OrvoAlertComponent> (root);
}

juce::AudioBuffer<float> render (VeltAudioProcessor& processor, int numSamples)
{
    return velt::test::BlockRenderer::render (processor, 2, numSamples, 512);
}

TEST (CompactProgramList, OpensSlidesItsKeyboardAndPlaysItsOwnKeys)
{
    ProcessorHarness processor;
    auto& editor = openCompactEditor (processor);
    auto& core = processor->getCore();
    const auto snapshot = captureState (*processor);

    auto* list = openProgramList (editor);
    ASSERT_NE (list, nullptr);
    auto& tabs = list->getTabs();
    auto& page = presetsOf (*list);
    auto& keyboard = list->getKeyboard();

    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::function<void()> check;
    };

    const Step steps[] = {
        { "opening", [] {}, [&]
          {
              EXPECT_TRUE (processor->isPreviewing());
              EXPECT_EQ (tabNames (tabs), juce::StringArray ({ "Presets", "Community" }));
              EXPECT_EQ (tabs.getCurrentTabName(), "Presets");
              ASSERT_TRUE (pumpUntil ([&] { return settled (page) && settled (tabs); }, 2000));
              EXPECT_EQ (tabs.getBounds(), juce::Rectangle<int> (0, 0, 568, 256));
              EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 24, 568, 232));
              EXPECT_EQ (keyboard.getBounds(), juce::Rectangle<int> (29, 256, 510, 64));
              EXPECT_EQ (keyboard.getRangeStart(), 48);
              EXPECT_EQ (keyboard.getRangeEnd(), 72);
              EXPECT_EQ (keyboard.getKeyWidth(), 34.0f);
              EXPECT_EQ (list->getKeyboardButton().getBounds(), juce::Rectangle<int> (8, 32, 24, 24));
          } },
        { "keyboard out", [&] { list->getKeyboardButton().triggerClick(); }, [&]
          {
              ASSERT_TRUE (pumpUntil ([&] { return ! list->isKeyboardShown() && settled (keyboard) && settled (page); }, 2000));
              EXPECT_EQ (keyboard.getY(), 320);
              EXPECT_EQ (list->getOctaveUpButton().getBounds(), juce::Rectangle<int> (568, 320, 29, 64));
              EXPECT_EQ (list->getOctaveDownButton().getBounds(), juce::Rectangle<int> (-29, 320, 29, 64));
              EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 24, 568, 296));
          } },
        { "keyboard back", [&] { list->getKeyboardButton().triggerClick(); }, [&]
          {
              ASSERT_TRUE (pumpUntil ([&] { return list->isKeyboardShown() && settled (keyboard) && settled (page); }, 2000));
              EXPECT_EQ (keyboard.getY(), 256);
              EXPECT_EQ (list->getOctaveUpButton().getBounds(), juce::Rectangle<int> (539, 256, 29, 64));
              EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 24, 568, 232));
          } },
        { "octave ends", [] {}, [&]
          {
              for (auto start : { 60, 72, 84, 96, 96 })
              {
                  list->buttonClicked (&list->getOctaveUpButton());
                  EXPECT_EQ (keyboard.getRangeStart(), start);
                  EXPECT_EQ (keyboard.getRangeEnd(), start + 24);
              }

              for (auto start : { 84, 72, 60, 48, 36, 24, 12, 0, 0 })
              {
                  list->buttonClicked (&list->getOctaveDownButton());
                  EXPECT_EQ (keyboard.getRangeStart(), start);
              }
          } },
        { "keys with breath on controller 2", [&] { page.getTable().selectRow (3); }, [&]
          {
              auto& keys = list->getKeyboardState();
              keys.noteOn (1, 60, 1.0f);
              EXPECT_EQ (core.getBreathMsb(), 100);
              render (*processor, 512);
              EXPECT_EQ (core.getDspState().heldKeyCount, 1);
              keys.noteOff (1, 60, 0.0f);
              EXPECT_EQ (core.getBreathMsb(), 0);
              render (*processor, 512);
              EXPECT_EQ (core.getDspState().heldKeyCount, 0);
          } },
        { "keys with breath on channel pressure", [&] { core.setBreathController (96); }, [&]
          {
              auto& keys = list->getKeyboardState();
              keys.noteOn (1, 62, 1.0f);
              render (*processor, 512);
              EXPECT_EQ (core.getBreathMsb(), 0);
              EXPECT_EQ (core.getDspState().heldKeyCount, 1);
              keys.noteOff (1, 62, 0.0f);
              render (*processor, 512);
              EXPECT_EQ (core.getBreathMsb(), 0);
              core.setBreathController (2);
          } },
        { "snapshot of the list with its keyboard", [] {}, [&]
          {
              const auto shot = Snapshot::of (*list);
              shot.save();
              EXPECT_EQ (shot.at (300, 45), juce::Colour (0xff323e44)) << "between the page's buttons";
              EXPECT_EQ (shot.at (160, 24 + 40 + 24 + 24 * 3 + 12), juce::Colour (0xff00ffbf)) << "the auditioned row";
              EXPECT_EQ (shot.at (40, 300), juce::Colour (0xffffffff)) << "a white key";
          } },
        { "Cancel after notes", [&] { page.getCancelButton().triggerClick(); }, [&]
          {
              ASSERT_TRUE (pumpUntil ([&] { return findChild<IphoneProgramList> (*editor.getCurrentRoot()) == nullptr; }, 2000));
              EXPECT_FALSE (processor->isPreviewing());
              EXPECT_TRUE (captureState (*processor) == snapshot);
          } },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.act();
        step.check();

        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST (CompactProgramList, GoingWithoutItsPagesRestoresAndReleasesHeldKeys)
{
    ProcessorHarness processor;
    auto& core = processor->getCore();
    const auto& dsp = core.getDspState();
    const auto snapshot = [&] { openCompactEditor (processor); return captureState (*processor); }();

    const std::pair<const char*, std::function<void (IphoneProgramList&)>> endings[] = {
        { "keyboard slides out", [] (IphoneProgramList& list) { list.getKeyboardButton().triggerClick(); pumpFor(); } },
        { "list closed", [&] (IphoneProgramList&) { processor.getEditor()->showProgramList (false, false); } },
        { "editor deleted", [&] (IphoneProgramList&) { processor.closeEditor(); } },
    };

    juce::int64 time = 5000000;

    for (const auto& [what, end] : endings)
    {
        SCOPED_TRACE (what);
        auto& editor = processor.getEditor() != nullptr ? *processor.getEditor() : openCompactEditor (processor);
        auto* list = openProgramList (editor);
        ASSERT_NE (list, nullptr);
        ASSERT_TRUE (pumpUntil ([&] { return settled (list->getKeyboard()); }, 2000));
        presetsOf (*list).getTable().selectRow (5);

        MouseDriver mouse (list->getKeyboard());
        mouse.press ({ 100.0f, 50.0f }, time += 10000);
        render (*processor, 512);
        ASSERT_EQ (dsp.heldKeyCount, 1);
        ASSERT_EQ (core.getBreathMsb(), 100);

        const auto listGoes = juce::String (what) != "keyboard slides out";
        end (*list);

        const auto after = render (*processor, 44100);
        EXPECT_EQ (dsp.heldKeyCount, 0);
        EXPECT_EQ (dsp.gateTarget, 0.0f);
        EXPECT_EQ (core.getBreathMsb(), 0);
        EXPECT_LT (velt::test::BlockRenderer::rms (after, 0, 44100 - 4096, 44100), 1.0e-3f);

        if (listGoes)
        {
            EXPECT_FALSE (processor->isPreviewing());
            EXPECT_TRUE (captureState (*processor) == snapshot);
            // The processor hears program changes again.
            processor->setCurrentProgram (0);
            EXPECT_EQ (processor->getCurrentProgram(), 0);
        }
        else
        {
            mouse.release ({ 100.0f, 50.0f }, time += 100);
            editor.showProgramList (false, false);
        }
    }
}

TEST (CompactPresetList, MovesKeepTheRowAuditionedAndSaveTheBank)
{
    ProcessorHarness processor;
    auto& editor = openCompactEditor (processor);
    processor->setCurrentProgram (2);
    auto* list = openProgramList (editor);
    ASSERT_NE (list, nullptr);
    auto& page = presetsOf (*list);
    auto& table = page.getTable();

    table.selectRow (5);
    auto expected = bankNames (*processor);
    const auto moved = expected[5];
    const struct { int row, current; } ups[] = { { 4, 2 }, { 3, 2 }, { 2, 3 }, { 1, 3 }, { 0, 3 } };

    for (const auto& up : ups)
    {
        SCOPED_TRACE (up.row);
        page.getMoveUpButton().triggerClick();
        pumpFor();
        expected.move (up.row + 1, up.row);
        EXPECT_EQ (bankNames (*processor), expected);
        EXPECT_EQ (bankFileName (*processor, up.row), moved);
        EXPECT_EQ (table.getSelectedRow (0), up.row);
        EXPECT_EQ (page.getChosenRow(), up.row);
        EXPECT_EQ (engineHash (*processor), VeltAudioProcessor::hashProgramTree (processor->getBankProgram (up.row)));
        EXPECT_EQ (processor->getCurrentProgram(), up.current);
    }

    const auto bytes = bankFile (*processor).loadFileAsString();
    page.getMoveUpButton().triggerClick();
    pumpFor();
    EXPECT_EQ (bankNames (*processor), expected);
    EXPECT_EQ (bankFile (*processor).loadFileAsString(), bytes);
    EXPECT_EQ (page.getChosenRow(), 0);

    // Down from the last row does nothing either.
    table.selectRow (127);
    page.getMoveDownButton().triggerClick();
    pumpFor();
    EXPECT_EQ (bankNames (*processor), expected);
    EXPECT_EQ (page.getChosenRow(), 127);
}

TEST (CompactPresetList, MoveDownRightAfterOpeningMovesTheCurrentProgram)
{
    ProcessorHarness processor;
    auto& editor = openCompactEditor (processor);
    processor->setCurrentProgram (7);
    const auto name = processor->getProgramName (7);
    auto& page = presetsOf (*openProgramList (editor));

    page.getMoveDownButton().triggerClick();
    pumpFor();
    EXPECT_EQ (processor->getProgramName (8), name);
    EXPECT_EQ (bankFileName (*processor, 8), name);
    EXPECT_EQ (processor->getCurrentProgram(), 8);
    EXPECT_EQ (page.getTable().getSelectedRow (0), 8);
}

TEST (CompactPresetList, CancelRestoresAndADoubleClickCommits)
{
    ProcessorHarness processor;
    const auto slots = captureSlots (*processor, { 0, 3 });
    juce::int64 time = 9000000;

    const std::pair<const char*, int> cases[] = { { "Cancel", 0 }, { "double-click", 3 } };

    for (const auto& [what, result] : cases)
    {
        SCOPED_TRACE (what);
        auto& editor = openCompactEditor (processor);
        processor->setCurrentProgram (0);
        ListenerLog log (*processor);
        auto* list = openProgramList (editor);
        ASSERT_NE (list, nullptr);
        auto& page = presetsOf (*list);
        ASSERT_TRUE (pumpUntil ([&] { return settled (page); }, 2000));

        const auto at = rowCentre (page.getTable(), 3);
        MouseDriver (page.getTable()).click (at.toFloat(), time += 10000);
        pumpFor();
        EXPECT_EQ (captureState (*processor).engine, slots.at (3).engine);
        EXPECT_EQ (processor->getCurrentProgram(), 0);

        if (result == 0)
        {
            page.getCancelButton().triggerClick();
            pumpFor();
        }
        else
        {
            doubleClickRow (page.getTable(), 3, time += 10000);
        }

        EXPECT_EQ (findChild<IphoneProgramList> (*editor.getCurrentRoot()), nullptr);
        EXPECT_FALSE (processor->isPreviewing());
        EXPECT_TRUE (captureState (*processor) == slots.at (result));
        EXPECT_EQ (processor->getCurrentProgram(), result);
        processor.closeEditor();
    }
}

TEST (CompactPresetList, OpeningAtProgram100ShowsItsRowAndAuditionsNothing)
{
    ProcessorHarness processor;
    auto& editor = openCompactEditor (processor);
    processor->setCurrentProgram (100);
    const auto before = captureState (*processor);
    auto& table = presetsOf (*openProgramList (editor)).getTable();

    ASSERT_TRUE (pumpUntil ([&] { return rowVisible (table, 100); }, 2000));
    EXPECT_EQ (table.getSelectedRow (0), 100);
    EXPECT_TRUE (captureState (*processor) == before);
    EXPECT_EQ (table.getModel()->getNumRows(), 128);
    EXPECT_EQ (presetsOf (*findChild<IphoneProgramList> (*editor.getCurrentRoot())).getCellText (100, 1), "100");

    // OK with no row ends the preview keeping the audition; host and views stay in step.
    table.selectRow (9);
    const auto auditioned = captureState (*processor).engine;
    table.deselectAllRows();
    presetsOf (*findChild<IphoneProgramList> (*editor.getCurrentRoot())).getOkButton().triggerClick();
    pumpFor();
    EXPECT_FALSE (processor->isPreviewing());
    EXPECT_EQ (processor->getCurrentProgram(), 100);
    EXPECT_EQ (captureState (*processor).engine, auditioned);
}

TEST (CompactOverwriteList, ChoosesAsksAndWritesTheEditBuffer)
{
    ProcessorHarness processor;
    auto& editor = openCompactEditor (processor);
    auto& root = rootOf (editor);
    processor->setCurrentProgram (40);
    processor->setCurrentProgramName ("Edited Lead");

    root.getSlots().write->triggerClick();
    pumpFor();
    auto* grid = findChild<IphoneProgramListForWrite> (root);
    ASSERT_NE (grid, nullptr);
    auto& list = grid->getListBox();
    EXPECT_EQ (grid->getBounds(), juce::Rectangle<int> (0, 0, 568, 320));
    EXPECT_EQ (list.getModel()->getNumRows(), 43);
    EXPECT_EQ (grid->getTarget(), 40);
    ASSERT_TRUE (pumpUntil ([&] { return rowVisible (list, 13); }, 2000));

    {
        const auto shot = Snapshot::of (*grid);
        shot.save();
        EXPECT_EQ (shot.at (300, 276), juce::Colour (0xff801f1f));
        const auto rowTop = list.getY() + list.getRowPosition (13, true).getY();
        const auto cellWidth = list.getVisibleRowWidth() / 3;
        const auto outline = shot.at (list.getX() + cellWidth, rowTop + 16);
        EXPECT_GT (outline.getRed(), 0xb0) << "left edge of the outline of 040";
        EXPECT_GT (outline.getGreen(), 0xa0);
        EXPECT_EQ (shot.at (list.getX() + 20, rowTop), shot.at (list.getX() + 20, rowTop + 2)) << "no outline around 039";
    }

    juce::int64 time = 7000000;
    clickRow (list, 42, 552 * 5 / 6, time += 10000);
    EXPECT_EQ (grid->getTarget(), 40) << "the empty cell of row 42";

    clickRow (list, 0, 552 * 5 / 6, time += 10000);
    EXPECT_EQ (grid->getTarget(), 2);
    const auto slot2 = processor->getProgramName (2);
    const auto bytes = bankFile (*processor).loadFileAsString();

    grid->getOverwriteButton().triggerClick();
    pumpFor();
    auto* alert = findAlert (root);
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alertTexts (*alert), juce::StringArray (juce::String ("Write a program"), "Are you sure to overwrite?\n\nEdited Lead >> 002:" + slot2));
    answer (*alert, "No");
    EXPECT_EQ (findChild<IphoneProgramListForWrite> (root), grid);
    EXPECT_EQ (bankFile (*processor).loadFileAsString(), bytes);

    grid->getOverwriteButton().triggerClick();
    pumpFor();
    alert = findAlert (root);
    ASSERT_NE (alert, nullptr);
    answer (*alert, "Yes");
    EXPECT_EQ (findChild<IphoneProgramListForWrite> (root), nullptr);
    EXPECT_EQ (bankFileName (*processor, 2), "Edited Lead");
    EXPECT_EQ (processor->getCurrentProgram(), 2);
}

TEST (CompactOverwriteList, CancelChangesNothing)
{
    ProcessorHarness processor;
    auto& editor = openCompactEditor (processor);
    auto& root = rootOf (editor);
    processor->setCurrentProgram (11);
    const auto bytes = bankFile (*processor).loadFileAsString();

    root.getSlots().write->triggerClick();
    pumpFor();
    auto* grid = findChild<IphoneProgramListForWrite> (root);
    ASSERT_NE (grid, nullptr);
    clickRow (grid->getListBox(), 1, 10, 7000000);
    EXPECT_EQ (grid->getTarget(), 3);
    grid->getCancelButton().triggerClick();
    pumpFor();

    EXPECT_EQ (findChild<IphoneProgramListForWrite> (root), nullptr);
    EXPECT_EQ (bankFile (*processor).loadFileAsString(), bytes);
    EXPECT_EQ (processor->getCurrentProgram(), 11);
}

TEST (MiniProgramList, ClicksSelectWithNotificationAndTheCurrentRowScrollsIntoView)
{
    ProcessorHarness processor ({ false, true, true });
    processor->setCurrentProgram (100);
    auto& editor = openCompactEditor (processor);
    auto& tabs = rootOf (editor).getTabs();
    auto* mini = dynamic_cast<IphoneMiniProgramList*> (tabs.getTabContentComponent (0));
    ASSERT_NE (mini, nullptr);
    tabs.setCurrentTabIndex (0);
    auto& list = mini->getListBox();
    EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (8, 8, 520, 128));
    EXPECT_EQ (list.getModel()->getNumRows(), 43);
    ASSERT_TRUE (pumpUntil ([&] { return rowVisible (list, 33); }, 2000));

    juce::int64 time = 3000000;
    const auto cell = list.getRowPosition (0, true).getWidth() / 3;
    clickRow (list, 0, cell + 2, time += 10000);
    EXPECT_EQ (processor->getCurrentProgram(), 1) << "the 4-pixel inset of cell 1";
    EXPECT_FALSE (processor->isPreviewing());

    clickRow (list, 42, cell * 2 + 10, time += 10000);
    EXPECT_EQ (processor->getCurrentProgram(), 1) << "the empty cell of row 42";

    processor->getParameters()[10]->setValueNotifyingHost (0.37f);
    pumpFor();
    ASSERT_TRUE (processor->isModified());
    ListenerLog log (*processor);
    clickRow (list, 0, cell + 50, time += 10000);
    EXPECT_EQ (log.programChanges, std::vector<int> { 1 });
    EXPECT_FALSE (processor->isModified());

    // A list deleted before its scroll arrives leaves the scroll nothing to do.
    auto early = std::make_unique<IphoneMiniProgramList> (*processor);
    early.reset();
    pumpFor();
}
}
