// The desktop preset tables in the real panel: reordering by drops, the auto-scroll, the
// Folder tab, the cells of damaged entries and an empty bank, and renames from other threads.

#include "lists/AsyncRowRepainter.h"
#include "tests/lists/ListTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{
using namespace velt::test::lists;
using velt::test::ProcessorHarness;
using velt::test::Snapshot;
using Details = juce::DragAndDropTarget::SourceDetails;

juce::StringArray bankNames (VeltAudioProcessor& processor)
{
    juce::StringArray names;

    for (int i = 0; i < processor.getNumPrograms(); ++i)
        names.add (processor.getProgramName (i));

    return names;
}

juce::SparseSet<int> rowSet (const std::vector<int>& rows)
{
    juce::SparseSet<int> set;

    for (auto row : rows)
        set.addRange ({ row, row + 1 });

    return set;
}

/** The panel open in select mode on a fresh factory bank, with current as the current program. */
MacPresetListComponent& openOnFactoryBank (ProcessorHarness& processor, int current)
{
    auto& editor = processor.openEditor();
    editor.showProgramList (false, false);
    processor->createDefaultBank();
    processor->loadPresetBank (true);
    processor->setCurrentProgram (current);
    editor.showProgramList (true, false);
    return findPanel (editor)->getPresetList();
}

TEST (PresetTable, DropsMoveTheDraggedRowsOnlyWhenTheyComeFromTheTable)
{
    ProcessorHarness processor;
    juce::Component elsewhere;

    struct Drop
    {
        const char* what;
        std::vector<int> rows;
        std::function<Details (MacPresetListComponent&)> details;
        std::vector<std::pair<int, int>> moved;   // new row, old row; empty when nothing moves
        std::vector<int> selected;
        int current;
    };

    const auto over = [] (MacPresetListComponent& list, int row, const juce::String& description, juce::Component* source)
    {
        return Details (description, source, rowCentre (list.getTable(), row));
    };

    const Drop drops[] = {
        { "3 and 5 onto row 10", { 3, 5 }, [&] (MacPresetListComponent& l) { return over (l, 10, MacPresetListComponent::dragDescription, &l.getTable()); },
          { { 3, 4 }, { 7, 9 }, { 8, 3 }, { 9, 5 }, { 10, 10 } }, { 8, 9 }, 9 },
        { "2 below the last row", { 2 },
          [] (MacPresetListComponent& l)
          {
              l.getTable().scrollToEnsureRowIsOnscreen (127);
              return Details (MacPresetListComponent::dragDescription, &l.getTable(), { 100, l.getTable().getBottom() + 10 });
          },
          { { 2, 3 }, { 4, 5 }, { 126, 127 }, { 127, 2 } }, { 127 }, 4 },
        { "from another component", { 3 }, [&] (MacPresetListComponent& l) { return over (l, 10, MacPresetListComponent::dragDescription, &elsewhere); }, {}, { 5 }, 5 },
        { "another description", { 3 }, [&] (MacPresetListComponent& l) { return over (l, 10, "Other", &l.getTable()); }, {}, { 5 }, 5 },
        { "beside the table", { 3 },
          [] (MacPresetListComponent& l) { return Details (MacPresetListComponent::dragDescription, &l.getTable(), { -5, rowCentre (l.getTable(), 10).y }); },
          {}, { 5 }, 5 },
    };

    for (const auto& drop : drops)
    {
        SCOPED_TRACE (drop.what);
        auto& list = openOnFactoryBank (processor, 5);
        auto& table = list.getTable();
        const auto before = bankNames (*processor);
        const auto playing = engineHash (*processor);
        ListenerLog log (*processor);

        EXPECT_EQ (list.getDragSourceDescription (rowSet (drop.rows)),
                   juce::var (MacPresetListComponent::dragDescription));
        list.itemDragEnter (Details (MacPresetListComponent::dragDescription, &table, rowCentre (table, 6)));
        EXPECT_EQ (list.getInsertionRow(), 6);

        list.itemDropped (drop.details (list));
        EXPECT_EQ (list.getInsertionRow(), -1);
        EXPECT_TRUE (list.getDraggedRows().isEmpty());
        EXPECT_FALSE (list.isTimerRunning());
        EXPECT_EQ (processor->getCurrentProgram(), drop.current);

        std::vector<int> selected;

        for (int i = 0; i < table.getNumSelectedRows(); ++i)
            selected.push_back (table.getSelectedRow (i));

        EXPECT_EQ (selected, drop.selected);

        if (drop.moved.empty())
        {
            EXPECT_EQ (bankNames (*processor), before);
            EXPECT_EQ (log.listChanges, 0);
            continue;
        }

        const auto after = bankNames (*processor);
        const auto onDisk = readBankFile (*processor);
        ASSERT_NE (onDisk, nullptr);
        EXPECT_EQ (log.listChanges, 1);

        for (const auto& [row, old] : drop.moved)
        {
            EXPECT_EQ (after[row], before[old]) << row;
            EXPECT_EQ (VeltAudioProcessor::getProgramField (onDisk->getChildElement (row), "Name"), before[old]) << row;
        }

        // A single moved row is auditioned again, two are not.
        EXPECT_EQ (engineHash (*processor), selected.size() == 1 ? VeltAudioProcessor::hashProgramTree (processor->getBankProgram (selected[0])) : playing);
    }

    // A bank file that cannot be written: the move stays in memory, what is on disk stays whole.
    auto& list = openOnFactoryBank (processor, 0);
    const auto file = bankFile (*processor);
    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (file.getChildFile ("kept").create());
    ASSERT_TRUE (file.getChildFile ("kept").replaceWithText ("kept"));
    const auto before = bankNames (*processor);
    list.getDragSourceDescription (rowSet ({ 3 }));
    list.itemDropped (Details (MacPresetListComponent::dragDescription, &list.getTable(), rowCentre (list.getTable(), 10)));
    EXPECT_EQ (processor->getProgramName (9), before[3]);
    EXPECT_EQ (file.getChildFile ("kept").loadFileAsString(), "kept");
}

TEST (PresetTable, AutoScrollStepsThroughTheRangeNearTheEdgesOnly)
{
    ProcessorHarness processor;
    auto& list = openOnFactoryBank (processor, 0);
    auto& table = list.getTable();
    auto* viewport = table.getViewport();
    const auto range = viewport->getViewedComponent()->getHeight() - viewport->getViewHeight();
    ASSERT_GT (range, 0);
    const auto height = table.getHeight();
    const auto at = [&] (int y) { return Details (MacPresetListComponent::dragDescription, &table, { 100, y }); };

    struct Zone
    {
        int y;
        bool scrolls;
        bool down;
    };

    // Up to one row under the header scrolls up, from one row above the bottom down.
    const Zone zones[] = { { 0, true, false }, { 80, true, false }, { 81, false, false }, { height - 41, false, false },
                           { height - 40, true, true }, { height - 1, true, true } };

    for (const auto& zone : zones)
    {
        SCOPED_TRACE (zone.y);
        list.itemDragMove (at (height / 2));
        list.itemDragMove (at (zone.y));
        EXPECT_EQ (list.isTimerRunning(), zone.scrolls);

        if (zone.scrolls)
        {
            EXPECT_EQ (list.isScrollingDown(), zone.down);
        }
    }

    // Each tick moves 1/128 of the range, and stops at the ends.
    const auto step = (double) range / 128.0;
    list.itemDragMove (at (height - 10));
    int previous = viewport->getViewPositionY();
    ASSERT_EQ (previous, 0);

    for (int tick = 0; tick < 3; ++tick)
    {
        list.timerCallback();
        EXPECT_NEAR (viewport->getViewPositionY() - previous, step, 1.0);
        previous = viewport->getViewPositionY();
    }

    list.itemDragMove (at (20));
    list.timerCallback();
    EXPECT_NEAR (previous - viewport->getViewPositionY(), step, 1.0);

    for (int tick = 0; tick < 10; ++tick)
        list.timerCallback();

    EXPECT_EQ (viewport->getViewPositionY(), 0);
    list.itemDragMove (at (height - 10));

    for (int tick = 0; tick < 140; ++tick)
        list.timerCallback();

    EXPECT_EQ (viewport->getViewPositionY(), range);

    list.itemDragMove (at (height / 2));
    EXPECT_FALSE (list.isTimerRunning());
    list.itemDragMove (at (10));
    ASSERT_TRUE (list.isTimerRunning());
    list.itemDragExit (at (10));
    EXPECT_FALSE (list.isTimerRunning());
    EXPECT_EQ (list.getInsertionRow(), -1);

    // The insertion line: the top of the row a drop would go in front of.
    table.scrollToEnsureRowIsOnscreen (0);
    list.itemDragEnter (at (rowCentre (table, 4).y));
    ASSERT_EQ (list.getInsertionRow(), 4);
    const auto shot = Snapshot::of (list);
    shot.save ("insertion-line");
    const auto top = list.getLocalPoint (&table, rowCentre (table, 4)).y - 20;
    EXPECT_EQ (shot.at (300, top), juce::Colour (0xff00ffbf));
    EXPECT_EQ (shot.at (300, top + 1), juce::Colour (0xff00ffbf));
    EXPECT_NE (shot.at (300, top + 4), juce::Colour (0xff00ffbf));
    EXPECT_NE (shot.at (300, top - 40), juce::Colour (0xff00ffbf));
}

TEST (PresetTable, AnEmptyBankGivesAnEmptyTableThatNeverScrolls)
{
    ProcessorHarness processor;
    processor->replacePresetBankTree (std::make_unique<juce::XmlElement> ("Programs"));
    ASSERT_EQ (processor->getNumPrograms(), 0);
    auto& editor = processor.openEditor();
    editor.showProgramList (true, false);
    auto& list = findPanel (editor)->getPresetList();
    auto& table = list.getTable();
    EXPECT_EQ (table.getNumRows(), 0);
    EXPECT_EQ (table.getNumSelectedRows(), 0);
    EXPECT_EQ (list.getCellText (0, MacPresetListComponent::nameColumn), "");

    list.itemDragMove (Details (MacPresetListComponent::dragDescription, &table, { 100, table.getHeight() - 5 }));
    ASSERT_TRUE (list.isTimerRunning());
    list.timerCallback();
    EXPECT_EQ (table.getViewport()->getViewPositionY(), 0);

    list.itemDropped (Details (MacPresetListComponent::dragDescription, &table, { 100, 100 }));
    EXPECT_EQ (processor->getNumPrograms(), 0);
    Snapshot::of (list).save();
}

TEST (PresetTable, CellsShowTheSlotAndWhatAnEntryLacks)
{
    ProcessorHarness processor;
    auto bank = std::make_unique<juce::XmlElement> (*processor->getPresetBankTree());
    auto* entry = bank->getChildElement (2)->getChildByName ("CurrentProgram")->getChildByName ("VELTProgram");
    entry->deleteAllChildElementsWithTagName ("Author");
    entry->deleteAllChildElementsWithTagName ("Comment");
    processor->replacePresetBankTree (std::move (bank));
    auto& editor = processor.openEditor();
    editor.showProgramList (true, false);
    auto& list = findPanel (editor)->getPresetList();

    struct Cell
    {
        int row, column;
        juce::String text;
    };

    const Cell cells[] = {
        { 0, MacPresetListComponent::numberColumn, "000" },
        { 127, MacPresetListComponent::numberColumn, "127" },
        { 1, MacPresetListComponent::nameColumn, processor->getProgramName (1) },
        { 1, MacPresetListComponent::authorColumn, VeltAudioProcessor::getProgramField (processor->getBankProgram (1), "Author") },
        { 2, MacPresetListComponent::authorColumn, "(Error: Invalid Data)" },
        { 2, MacPresetListComponent::commentColumn, "(Error: Invalid Data)" },
        { 128, MacPresetListComponent::numberColumn, "" },
        { -1, MacPresetListComponent::nameColumn, "" },
        { 1, 9, "" },
    };

    for (const auto& cell : cells)
        EXPECT_EQ (list.getCellText (cell.row, cell.column), cell.text) << cell.row << ", " << cell.column;
}

TEST (PresetTable, FolderTabAuditionsAndAppliesUserPresets)
{
    ProcessorHarness processor;
    const auto slots = captureSlots (*processor, { 0, 7, 9 });

    // Two program files: bank 7 renamed, and bank 9 without its Name.
    const auto folder = processor.getHome().getChildFile ("Documents/VELT/Sounds");
    ASSERT_TRUE (folder.createDirectory());
    juce::XmlElement named (*processor->getBankProgram (7));
    auto* name = named.getChildByName ("CurrentProgram")->getChildByName ("VELTProgram")->getChildByName ("Name");
    name->deleteAllTextElements();
    name->addTextElement ("Folder One");
    ASSERT_TRUE (named.writeTo (folder.getChildFile ("one.xml")));
    juce::XmlElement nameless (*processor->getBankProgram (9));
    nameless.getChildByName ("CurrentProgram")->getChildByName ("VELTProgram")->deleteAllChildElementsWithTagName ("Name");
    ASSERT_TRUE (nameless.writeTo (folder.getChildFile ("two.xml")));

    struct End
    {
        const char* what;
        std::function<void (MacUserPresetListComponent&, int row)> act;
        int playing;
        juce::String name;
    };

    const End ends[] = {
        { "double-click", [] (MacUserPresetListComponent& l, int row) { doubleClickRow (l.getTable(), row, 2000000); }, 7, "Folder One" },
        { "Escape", [] (MacUserPresetListComponent& l, int) { l.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, 0, processor->getProgramName (0) },
    };

    for (const auto& end : ends)
    {
        SCOPED_TRACE (end.what);
        auto& editor = processor.openEditor (true);
        processor->setCurrentProgram (0);
        editor.showProgramList (true, false);
        auto* panel = findPanel (editor);
        panel->getTabs().setCurrentTabIndex (1);
        auto* list = dynamic_cast<MacUserPresetListComponent*> (panel->getTabs().getTabContentComponent (1));
        ASSERT_NE (list, nullptr);
        auto& table = list->getTable();
        ASSERT_EQ (table.getNumRows(), 2);
        EXPECT_EQ (table.getNumSelectedRows(), 0);
        const auto namedRow = list->getCellText (0) == "Folder One" ? 0 : 1;
        EXPECT_EQ (list->getCellText (1 - namedRow), "");
        EXPECT_EQ (list->getCellText (2), "");

        // Auditions reach the engine only.
        ListenerLog log (*processor);
        table.selectRow (1 - namedRow);
        table.selectRow (namedRow);
        EXPECT_EQ (engineHash (*processor), VeltAudioProcessor::hashProgramTree (processor->getBankProgram (7)));
        EXPECT_EQ (captureState (*processor).host, slots.at (0).host);
        EXPECT_EQ (log.loads, 0);

        end.act (*list, namedRow);
        EXPECT_EQ (findPanel (editor), nullptr);
        EXPECT_FALSE (processor->isPreviewing());
        EXPECT_EQ (processor->getCurrentProgram(), 0);
        EXPECT_TRUE (log.programChanges.empty());
        EXPECT_GT (log.loads, 0);
        EXPECT_EQ (captureState (*processor).host, slots.at (end.playing).host);
        EXPECT_EQ (engineHash (*processor), VeltAudioProcessor::hashProgramTree (processor->getBankProgram (end.playing)));
        EXPECT_EQ (processor->getCurrentProgramName(), end.name);
    }
}

TEST (AsyncRowRepainter, RepaintsOnTheMessageThreadFoldingRequests)
{
    velt::test::GuiSession session;

    struct Case
    {
        const char* what;
        std::vector<int> requests;
        std::vector<int> repaints;
    };

    const Case cases[] = {
        { "one row", { 3 }, { 3 } },
        { "the same row twice", { 3, 3 }, { 3 } },
        { "two rows", { 3, 4 }, { AsyncRowRepainter::allRows } },
        { "no row", { -1 }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<int> repaints;
        bool offThread = false;
        AsyncRowRepainter repainter ([&] (int row)
        {
            repaints.push_back (row);
            offThread = offThread || ! juce::MessageManager::getInstance()->isThisTheMessageThread();
        });

        std::thread host ([&] { for (auto row : c.requests) repainter.repaintLater (row); });
        host.join();
        EXPECT_TRUE (repaints.empty());
        velt::test::pumpFor();
        EXPECT_EQ (repaints, c.repaints);
        EXPECT_FALSE (offThread);
    }
}
}
