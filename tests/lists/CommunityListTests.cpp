// The community lists of both layouts against the loopback community service and file host:
// the fetch on opening, cells, delete buttons, sorting and searching, auditions, commit and
// cancel, deletion, and what the lists look like.

#include "tests/lists/CommunityListSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace velt::test;
using namespace velt::test::lists;

/** A key as the window delivers it: to the focused component first, then up its parents. */
void pressKey (juce::Component& focused, int code)
{
    focused.grabKeyboardFocus();
    ASSERT_TRUE (focused.hasKeyboardFocus (false));
    focused.getPeer()->handleKeyPress (juce::KeyPress (code));
    pumpFor();
}

TEST_F (CommunityListTest, OpeningFetchesOnlyAStaleList)
{
    auto& editor = processor.openEditor();

    struct Step
    {
        juce::int64 sinceLastFetch;   // -1: the list was never fetched
        int requests;
    };

    const Step steps[] = { { -1, 1 }, { 300001, 1 }, { 1000, 0 }, { 299999, 0 } };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.sinceLastFetch);
        api.reset();
        serveList (fixtureList());

        if (step.sinceLastFetch >= 0)
            now = processor->getLastPatchFetchMs() + step.sinceLastFetch;

        desktop().open (editor);
        pumpFor (step.requests > 0 ? 0 : 300);

        if (step.requests > 0)
        {
            ASSERT_TRUE (pumpUntil ([this] { return listRequests() > 0 && processor->getLastPatchFetchMs() == now.load(); }, 15000));
        }

        EXPECT_EQ (listRequests(), step.requests);
        EXPECT_EQ (processor->getFilteredPatches().size(), 5);
        editor.showProgramList (false, false);
    }

    // An empty list leaves the table empty and the next list fetches again.
    now = now.load() + 300000;
    serveList ("[]");
    auto* list = desktop().open (editor);
    ASSERT_TRUE (pumpUntil ([this] { return listRequests() == 1 && processor->getAllPatches().isEmpty(); }, 15000));
    EXPECT_EQ (list->getTable().getNumRows(), 0);
    editor.showProgramList (false, false);
    serveList (fixtureList());
    desktop().open (editor);
    ASSERT_TRUE (waitForRows());
    EXPECT_EQ (listRequests(), 1);
}

TEST_F (CommunityListTest, CellsAndDeleteButtonsFollowTheRecordsAndTheUsersTripKey)
{
    auto& editor = processor.openEditor();

    struct Cell
    {
        const char* uuid;
        int column;
        juce::String text;
    };

    const Cell cells[] = {
        { "own-1", CommunityListBase::nameColumn, "Own Lead" },
        { "own-1", CommunityListBase::authorColumn, "me (" + ownHash().substring (0, 12) + ")" },
        { "own-1", CommunityListBase::commentColumn, "mine" },
        { "own-1", CommunityListBase::dateColumn, "2024/03/05" },
        { "nokey-2", CommunityListBase::nameColumn, "  Breath Pad " },
        { "nokey-2", CommunityListBase::authorColumn, "ann ()" },
        { "nokey-2", CommunityListBase::dateColumn, "2023/12/31" },
        { "date-3", CommunityListBase::commentColumn, "" },
        { "date-3", CommunityListBase::dateColumn, "1970/01/01" },
        { "date-3", CommunityListBase::authorColumn, "bob (0123456789ab)" },
        { "short-4", CommunityListBase::nameColumn, "" },
        { "short-4", CommunityListBase::authorColumn, "cy (abcdef12)" },
        { "bad-5", CommunityListBase::deleteColumn, "" },
    };

    struct Key
    {
        juce::String tripKey;
        juce::StringArray withButton;
    };

    // Only a non-empty hash of the user's own matches: without a key no patch is the user's.
    const Key keys[] = { { ownTripKey, { "own-1" } }, { "", {} }, { "nobody's key", {} } };

    for (const auto& open : { desktop(), compact() })
    {
        for (const auto& key : keys)
        {
            SCOPED_TRACE (juce::String (open.name) + ", key \"" + key.tripKey + "\"");
            processor->setTripKey (key.tripKey);
            auto* list = open.open (editor);
            ASSERT_TRUE (waitForRows());
            auto& table = list->getTable();
            EXPECT_EQ (table.getNumRows(), 5);

            for (const auto& cell : cells)
                EXPECT_EQ (list->getCellText (rowOf (cell.uuid), cell.column), cell.text) << cell.uuid << ", " << cell.column;

            EXPECT_EQ (list->getCellText (5, CommunityListBase::nameColumn), "");

            juce::StringArray withButton;

            for (int row = 0; row < table.getNumRows(); ++row)
                if (auto* cell = table.getCellComponent (CommunityListBase::deleteColumn, row))
                    if (cell->getName() == CommunityListBase::deleteButtonName)
                        withButton.add (rowUuids()[row]);

            EXPECT_EQ (withButton, key.withButton);
            list->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            EXPECT_FALSE (open.isOpen (editor));
        }
    }
}

TEST_F (CommunityListTest, SortsByColumnAndSearchesInFullListOrder)
{
    auto& editor = processor.openEditor();
    auto* list = desktop().open (editor);
    ASSERT_TRUE (waitForRows());
    auto& header = list->getTable().getHeader();
    const juce::StringArray serverOrder { "own-1", "nokey-2", "date-3", "short-4", "bad-5" };

    struct Sort
    {
        int column;
        bool forwards;
        juce::StringArray rows;
    };

    // Names trimmed and lower-cased, the empty one last; the delete column sorts nothing.
    const Sort sorts[] = {
        { CommunityListBase::nameColumn, true, { "date-3", "nokey-2", "bad-5", "own-1", "short-4" } },
        { CommunityListBase::nameColumn, false, { "short-4", "own-1", "bad-5", "nokey-2", "date-3" } },
        { CommunityListBase::dateColumn, true, { "bad-5", "short-4", "nokey-2", "own-1", "date-3" } },
        { CommunityListBase::deleteColumn, true, { "bad-5", "short-4", "nokey-2", "own-1", "date-3" } },
    };

    for (const auto& sort : sorts)
    {
        SCOPED_TRACE (juce::String (sort.column) + (sort.forwards ? " forwards" : " backwards"));
        header.setSortColumnId (sort.column, sort.forwards);
        pumpFor();
        EXPECT_EQ (rowUuids(), sort.rows);
        EXPECT_EQ (list->getTable().getNumRows(), 5);
    }

    struct Search
    {
        juce::String text;
        juce::StringArray rows;
    };

    // After the sort, the matches come in the server's order.
    const Search searches[] = {
        { "lead", { "own-1", "nokey-2", "short-4" } },
        { "  lead ", { "own-1", "nokey-2", "short-4" } },
        { "LEAD", { "own-1", "nokey-2", "short-4" } },
        { "bob", { "date-3" } },
        { "nothing like it", {} },
        { "   ", serverOrder },
    };

    for (const auto& search : searches)
    {
        SCOPED_TRACE ("\"" + search.text + "\"");
        list->getSearchField().setText (search.text, true);
        pumpFor();
        EXPECT_EQ (rowUuids(), search.rows);
        EXPECT_EQ (list->getTable().getNumRows(), search.rows.size());
    }

    // "x" empties the field and shows everything, with the list still open.
    list->getSearchField().setText ("bob", true);
    pumpFor();
    list->getClearButton().triggerClick();
    pumpFor();
    EXPECT_EQ (list->getSearchField().getText(), "");
    EXPECT_EQ (rowUuids(), serverOrder);
    EXPECT_NE (findPanel (editor), nullptr);
}

TEST_F (CommunityListTest, SelectingARowDownloadsItOnceAndAuditionsIt)
{
    auto& editor = processor.openEditor();
    const auto slots = captureSlots (*processor, { 0, 7, 9, 11, 13 });
    processor->setCurrentProgram (0);
    auto* list = desktop().open (editor);
    ASSERT_TRUE (waitForRows());
    auto& table = list->getTable();
    LoopbackServer dead;
    const auto deadBase = dead.getBaseUrl() + "/files/";
    dead.stop();

    struct Audition
    {
        const char* what;
        const char* uuid;
        std::vector<ScriptedAnswer> answers;   // served before the fixture's files
        std::function<void()> beforeSelection, beforeNotice;
        juce::StringArray requests;             // the file host's log
        juce::StringArray alert;
        int plays;                              // the bank slot that plays afterwards; -1 unchanged
    };

    const Audition auditions[] = {
        { "a row", "own-1", {}, {}, {}, { "/files/p/own.veltprog" }, {}, 7 },
        { "the same row again", "own-1", {}, {}, {}, {}, {}, 7 },
        { "an empty body", "nokey-2", { ScriptedAnswer::text (200, "", "/files/p/nokey") }, {}, {}, { "/files/p/nokey.veltprog" },
          { "Download Error", "Downloaded size was 0." }, -1 },
        { "a refused connection", "nokey-2", {}, [&] { writeCommunityConfiguration (processor.getHome(), api.getBaseUrl(), deadBase); },
          {}, {}, { "Download Error", "Could not create an inputstream." }, -1 },
        { "an error status", "short-4", { ScriptedAnswer::text (503, "busy", "/files/p/short") }, {}, {}, { "/files/p/short.veltprog" },
          { "Download Error", "Download failed (HTTP status 503)." }, -1 },
        { "a file that is no program", "bad-5", {}, {}, {}, { "/files/p/bad.veltprog" },
          { "Download Error", "The downloaded data is not a program." }, -1 },
        // The header's own notice comes later than the download's, so the sort is called at once.
        { "a sort before the notice", "date-3", {}, {}, [&] { list->sortOrderChanged (CommunityListBase::nameColumn, false); },
          { "/files/p/date.veltprog" }, {}, 11 },
    };

    for (const auto& audition : auditions)
    {
        SCOPED_TRACE (audition.what);
        writeCommunityConfiguration (processor.getHome(), api.getBaseUrl(), files.getBaseUrl() + "/files/");
        serveFiles (audition.answers);
        table.deselectAllRows();
        const auto before = captureState (*processor);
        ListenerLog log (*processor);

        if (audition.beforeSelection)
            audition.beforeSelection();

        table.selectRow (rowOf (audition.uuid));

        if (audition.beforeNotice)
            audition.beforeNotice();

        pumpFor();
        EXPECT_EQ (fileRequests(), audition.requests);
        EXPECT_EQ (takeAlert(), audition.alert);

        if (audition.plays < 0)
        {
            EXPECT_TRUE (captureState (*processor) == before);
            EXPECT_EQ (log.loads, 0);
            continue;
        }

        // Applied with notification: host and listeners follow, the number stays.
        EXPECT_EQ (captureState (*processor).host, slots.at (audition.plays).host);
        EXPECT_EQ (processor->createCurrentProgramXml()->getChildByName ("CurrentProgram")->getChildByName ("VELTProgram")
                       ->getChildByName ("Name")->getAllSubText(),
                   "Community " + juce::String (audition.plays));
        EXPECT_GT (log.loads, 0);
        EXPECT_EQ (processor->getCurrentProgram(), 0);
        EXPECT_TRUE (processor->isPreviewing());
    }
}

TEST_F (CommunityListTest, CommitAndCancelEndThePreviewAndClose)
{
    auto& editor = processor.openEditor (true);
    const auto slots = captureSlots (*processor, { 0, 7, 9 });

    struct End
    {
        const char* what;
        bool compactOnly;
        std::function<void (CommunityListBase&)> act;
        int plays;          // the bank slot whose values play afterwards
        bool closes;
    };

    juce::int64 time = 1000000;
    const End ends[] = {
        // own-1 was auditioned before each of these.
        { "double-click on a downloaded row", false, [&] (CommunityListBase& l) { doubleClickRow (l.getTable(), rowOf ("nokey-2"), time += 10000); }, 9, true },
        { "commit of a failed download", false,
          [&] (CommunityListBase& l)
          {
              serveFiles ({ ScriptedAnswer::text (404, "gone", "/files/p/short") });
              l.getTable().selectRow (rowOf ("short-4"));
              pumpFor();
              EXPECT_EQ (takeAlert(), juce::StringArray ({ "Download Error", "Download failed (HTTP status 404)." }));
              l.returnKeyPressed (rowOf ("short-4"));
          },
          7, true },
        { "OK with no row", true, [] (CommunityListBase& l) { l.getTable().deselectAllRows(); l.getOkButton()->triggerClick(); pumpFor(); }, 7, true },
        { "Cancel", true, [] (CommunityListBase& l) { l.getCancelButton()->triggerClick(); pumpFor(); }, 0, true },
        { "Escape in the search field", false, [] (CommunityListBase& l) { pressKey (l.getSearchField(), juce::KeyPress::escapeKey); }, 7, false },
        { "Escape reaching the list", false, [] (CommunityListBase& l) { pressKey (l.getTable(), juce::KeyPress::escapeKey); }, 0, true },
    };

    const auto bankBytes = bankFile (*processor).loadFileAsString();

    for (const auto& open : { desktop(), compact() })
    {
        for (const auto& end : ends)
        {
            if (end.compactOnly && juce::String (open.name) != "compact")
                continue;

            SCOPED_TRACE (juce::String (open.name) + ": " + end.what);
            processor->setCurrentProgram (0);
            serveFiles();
            auto* list = open.open (editor);
            ASSERT_TRUE (waitForRows());
            list->getTable().selectRow (rowOf ("own-1"));
            pumpFor();
            ASSERT_EQ (captureState (*processor).host, slots.at (7).host);

            end.act (*list);
            EXPECT_EQ (open.isOpen (editor), ! end.closes);
            EXPECT_EQ (processor->getCurrentProgram(), 0);
            EXPECT_EQ (captureState (*processor).host, slots.at (end.plays).host);

            if (end.closes)
            {
                // Ended without restoring unless cancelled; host and views agree with the engine.
                EXPECT_FALSE (processor->isPreviewing());
                EXPECT_EQ (processor->isCurrentProgramUnchanged(), end.plays == 0);
            }
            else
            {
                // A further Escape that reaches the list cancels.
                pressKey (list->getTable(), juce::KeyPress::escapeKey);
                EXPECT_FALSE (open.isOpen (editor));
                EXPECT_EQ (captureState (*processor).host, slots.at (0).host);
            }

            EXPECT_EQ (bankFile (*processor).loadFileAsString(), bankBytes);
        }
    }

    // In write mode there is no preview: a cancel only closes.
    processor->setCurrentProgram (0);
    auto* list = desktop (true).open (editor);
    ASSERT_TRUE (waitForRows());
    list->getTable().selectRow (rowOf ("own-1"));
    pumpFor();
    pressKey (list->getTable(), juce::KeyPress::escapeKey);
    EXPECT_EQ (findPanel (editor), nullptr);
    EXPECT_EQ (captureState (*processor).host, slots.at (7).host);
}

TEST_F (CommunityListTest, BothLayoutsComeAndGoWhileTheAudioThreadRuns)
{
    // As a wrapper renders: under the callback lock, which program hand-overs take. The
    // processor's notifications reach every listener from the audio thread too.
    auto& editor = processor.openEditor();
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        while (running.load())
        {
            buffer.clear();
            {
                const juce::ScopedLock lock (processor->getCallbackLock());
                processor->processBlock (buffer, midi);
            }
            ++blocks;
        }
    });

    const std::pair<OpenList, std::function<void()>> lists[] = {
        { desktop(), [&] { editor.showProgramList (false, false); } },
        { compact(), [&] { compactList->getCancelButton()->triggerClick(); } },
    };

    for (int round = 0; round < 3; ++round)
    {
        for (const auto& [list, close] : lists)
        {
            SCOPED_TRACE (list.name);
            EXPECT_NE (list.open (editor), nullptr);
            const auto seen = blocks.load();
            pumpUntil ([&] { return blocks.load() > seen + 4; });
            close();
            EXPECT_TRUE (pumpUntil ([&] { return ! list.isOpen (editor); }));
        }
    }

    running = false;
    audio.join();
    EXPECT_TRUE (waitForRows());
    EXPECT_FALSE (processor->isPreviewing());
}

TEST_F (CommunityListTest, DeleteAsksThenDeletesTheClickedPatchWhereverItIsNow)
{
    auto& editor = processor.openEditor();

    struct Delete
    {
        const char* what;
        std::vector<ScriptedAnswer> answers;
        juce::String listAfterClick;            // a refetch between the click and the answer
        juce::String button;
        juce::StringArray deletes;              // DELETE requests the service saw
        juce::StringArray alert;
        bool ownRowStays;
    };

    const auto ok = ScriptedAnswer::text (200, R"({"result": "deleted"})", "/delete/").onlyFor ("DELETE");
    const Delete deletes[] = {
        { "Yes", { ok }, {}, "Yes", { "/delete/own-1" }, { "Patch deleted", "The patch has been successfully deleted." }, false },
        { "No", { ok }, {}, "No", {}, {}, true },
        { "a refetch moved it", { ok }, fixtureList ({ "bad-5", "short-4", "own-1" }), "Yes", { "/delete/own-1" },
          { "Patch deleted", "The patch has been successfully deleted." }, false },
        { "a refetch removed it", { ok }, fixtureList ({ "bad-5", "short-4" }), "Yes", {}, {}, false },
        { "a server error", { ScriptedAnswer::text (403, R"({"error": "Forbidden", "reason": "not your patch"})", "/delete/").onlyFor ("DELETE") }, {},
          "Yes", { "/delete/own-1" }, { "Failed to delete patch", "Forbidden: not your patch" }, true },
    };

    for (const auto& d : deletes)
    {
        SCOPED_TRACE (d.what);
        now = now.load() + 300000;
        serveList (fixtureList());
        api.script (d.answers);
        auto* list = desktop().open (editor);
        ASSERT_TRUE (waitForFetch());
        auto& table = list->getTable();
        auto* button = dynamic_cast<juce::Button*> (table.getCellComponent (CommunityListBase::deleteColumn, rowOf ("own-1")));
        ASSERT_NE (button, nullptr);
        button->triggerClick();
        pumpFor();
        ASSERT_NE (findAlert(), nullptr);
        EXPECT_EQ (alertTexts (*findAlert()), juce::StringArray ({ "Confirmation", "Do you want to delete this item?" }));

        if (d.listAfterClick.isNotEmpty())
        {
            const auto rows = juce::JSON::parse (d.listAfterClick).size();
            serveList (d.listAfterClick);
            api.script (d.answers);
            now = now.load() + 300000;
            processor->refreshPatchListIfStale();
            ASSERT_TRUE (waitForFetch());
            ASSERT_EQ (processor->getFilteredPatches().size(), rows);
        }

        const auto rowsBefore = rowUuids();
        answer (*findAlert(), d.button);

        juce::StringArray deleteTargets;

        for (const auto& request : api.getRequests())
            if (request.method == "DELETE")
                deleteTargets.add (request.target);

        EXPECT_EQ (deleteTargets, d.deletes);
        EXPECT_EQ (takeAlert(), d.alert);
        EXPECT_EQ (rowUuids().contains ("own-1"), d.ownRowStays);
        EXPECT_EQ (table.getNumRows(), rowUuids().size());

        if (d.ownRowStays)
        {
            EXPECT_EQ (rowUuids(), rowsBefore);
        }

        editor.showProgramList (false, false);
    }

    // The compact list says so in its own words.
    api.reset();
    api.script (ok);
    auto* list = compact().open (editor);
    ASSERT_TRUE (waitForRows());
    list->deleteButtonClicked (rowOf ("own-1"));
    answer (*findAlert(), "Yes");
    EXPECT_EQ (takeAlert(), juce::StringArray ({ "Patch deleted", "The patch has been succeddfully deleted." }));

    // An answer after the list is gone does nothing.
    list->deleteButtonClicked (rowOf ("date-3"));
    compactList.reset();
    api.reset();
    answer (*findAlert(), "Yes");
    EXPECT_TRUE (api.getRequests().empty());
}

TEST_F (CommunityListTest, SnapshotsOfBothLayouts)
{
    auto& editor = processor.openEditor();

    // The area of a cell in the snapshot of from.
    const auto cellArea = [] (juce::Component& from, CommunityListBase& l, int row, int column)
    {
        auto& table = l.getTable();
        const auto columnArea = table.getHeader().getColumnPosition (table.getHeader().getIndexOfColumnId (column, true));
        const auto top = rowCentre (table, row).y - table.getRowHeight() / 2;
        return from.getLocalArea (&table, juce::Rectangle<int> (columnArea.getX(), top, columnArea.getWidth(), table.getRowHeight()));
    };

    const auto hasPixelUnlike = [] (const Snapshot& shot, juce::Rectangle<int> area, juce::Colour colour)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (shot.at (x, y) != colour)
                    return true;

        return false;
    };

    for (const auto& open : { desktop(), compact() })
    {
        SCOPED_TRACE (open.name);
        auto* list = open.open (editor);
        ASSERT_TRUE (waitForRows());
        list->getTable().selectRow (rowOf ("nokey-2"));
        pumpFor();
        takeAlert();

        auto* panel = findPanel (editor);
        juce::Component& shown = panel != nullptr ? static_cast<juce::Component&> (*panel) : *list;
        const auto shot = Snapshot::of (shown);
        shot.save (open.name);

        if (panel == nullptr)
        {
            EXPECT_EQ (list->getWidth(), 568);
            EXPECT_EQ (list->getHeight(), 296);
        }

        // The selected row is filled to its top edge; the own row's delete cell shows the icon.
        const auto selected = cellArea (shown, *list, rowOf ("nokey-2"), CommunityListBase::commentColumn);
        EXPECT_EQ (shot.at (selected.getCentreX(), selected.getY() + 1), juce::Colour (0xff00ffbf));
        const auto ownRow = rowOf ("own-1");
        const auto ownBackground = shot.at (cellArea (shown, *list, ownRow, CommunityListBase::commentColumn).getCentreX(),
                                            cellArea (shown, *list, ownRow, CommunityListBase::commentColumn).getY() + 1);
        EXPECT_TRUE (hasPixelUnlike (shot, cellArea (shown, *list, ownRow, CommunityListBase::deleteColumn).reduced (2), ownBackground));
        EXPECT_FALSE (hasPixelUnlike (shot, cellArea (shown, *list, rowOf ("bad-5"), CommunityListBase::deleteColumn).reduced (2, 0).withTrimmedBottom (2),
                                      shot.at (cellArea (shown, *list, rowOf ("bad-5"), CommunityListBase::deleteColumn).getCentreX(),
                                               cellArea (shown, *list, rowOf ("bad-5"), CommunityListBase::deleteColumn).getY() + 1)));
        const auto corner = shown.getLocalPoint (list, juce::Point<int> (4, 4));
        EXPECT_EQ (shot.at (corner.x, corner.y), juce::Colour (0xff323e44));
        list->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    }
}
}
