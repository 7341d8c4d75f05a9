#include "tests/processor/CommunityFixture.h"
#include "programs/ProgramTree.h"

using namespace velt::test;

namespace
{
juce::String programText (VeltAudioProcessor& processor, const juce::String& name)
{
    auto tree = processor.createCurrentProgramXml();
    ProgramTree::replaceText (*ProgramTree::findChild (ProgramTree::getVeltProgram (tree.get()), "Name"), name);
    return tree->toString();
}
} // namespace

TEST_F (CommunityTest, FetchesTheListWithTheTokenAndInstallsItOnTheMessageThread)
{
    api.script (ScriptedAnswer::text (200, twoPatches(), "/patches"));
    ASSERT_TRUE (fetch());

    const auto requests = api.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].requestLine, "GET /patches HTTP/1.1");
    EXPECT_EQ (requests[0].headerLinesWithout (curlFields),
               juce::StringArray ({ "Content-Type: application/json", "Authorization: Bearer demo-stub-value" }));

    EXPECT_EQ (events.take(), juce::StringArray ({ "list changed" }));
    ASSERT_EQ (processor->getAllPatches().size(), 2);
    ASSERT_EQ (processor->getFilteredPatches().size(), 2);
    EXPECT_EQ (processor->getFilteredPatches()[0].programName, "Warm Lead");
    EXPECT_EQ (processor->getLastPatchFetchMs(), start);
}

TEST_F (CommunityTest, AListIsFreshForFiveMinutesByTheClock)
{
    api.script (ScriptedAnswer::text (200, twoPatches(), "/patches"));
    ASSERT_TRUE (fetch());
    events.take();

    now = start + 299999;
    processor->refreshPatchListIfStale();
    pumpFor (300);
    EXPECT_EQ (api.getRequests().size(), 1u);

    now = start + 300000;
    ASSERT_TRUE (fetch());
    EXPECT_EQ (api.getRequests().size(), 2u);
    events.take();

    // A clock set back behind the last fetch makes the list stale too.
    now = start;
    ASSERT_TRUE (fetch());
    EXPECT_EQ (api.getRequests().size(), 3u);
}

TEST_F (CommunityTest, AnEmptyListNotifiesButStaysStale)
{
    api.script (ScriptedAnswer::text (200, "[]", "/patches"));
    ASSERT_TRUE (fetch());
    EXPECT_TRUE (processor->getAllPatches().isEmpty());
    EXPECT_TRUE (processor->getFilteredPatches().isEmpty());
    EXPECT_EQ (processor->getLastPatchFetchMs(), 0);

    events.take();
    ASSERT_TRUE (fetch());
    EXPECT_EQ (api.getRequests().size(), 2u);
}

TEST_F (CommunityTest, AnAnswerThatIsNotAnArrayIsLoggedAndEmptiesOnlyTheFullList)
{
    loadList (twoPatches());
    const CapturedLog log;

    for (const auto& body : { juce::String ("{\"patches\": []}"), juce::String ("plain text"), juce::String ("<html>500</html>") })
    {
        now = now.load() + 300000;
        api.script (ScriptedAnswer::text (body.startsWith ("<") ? 500 : 200, body, "/patches").once());
        ASSERT_TRUE (fetch()) << body;
        events.take();
        EXPECT_TRUE (processor->getAllPatches().isEmpty());
        EXPECT_EQ (processor->getFilteredPatches().size(), 2) << body;
    }

    EXPECT_EQ (log.getLines(), juce::StringArray ({ "JSON data is not an array.", "JSON data is not an array.", "JSON data is not an array." }));

    processor->setPatchSearchText ({});
    EXPECT_TRUE (processor->getFilteredPatches().isEmpty());
}

TEST_F (CommunityTest, AFetchThatFindsNoServerChangesNothing)
{
    loadList (twoPatches());
    LoopbackServer gone;
    const auto deadBase = gone.getBaseUrl();
    gone.stop();
    configure (deadBase, files.getBaseUrl() + "/files/");

    now = start + 300000;
    processor->refreshPatchListIfStale();
    pumpFor (1500);
    EXPECT_TRUE (events.take().isEmpty());
    EXPECT_EQ (processor->getAllPatches().size(), 2);
    EXPECT_EQ (processor->getLastPatchFetchMs(), start);
}

TEST_F (CommunityTest, SearchNarrowsAndSortOrdersTheVisibleRows)
{
    loadList (twoPatches());

    processor->setPatchSearchText ("abc");
    ASSERT_EQ (processor->getFilteredPatches().size(), 1);
    EXPECT_EQ (processor->getFilteredPatches()[0].uuid, "u 1/?");
    pumpFor (30);
    EXPECT_TRUE (events.take().isEmpty());

    processor->setPatchSearchText ({});
    processor->sortPatchList ("authorName", false);
    EXPECT_EQ (processor->getFilteredPatches()[0].authorName, "bob");
    EXPECT_TRUE (pumpUntil ([this] { return events.count ("list changed") == 1; }));
}

TEST_F (CommunityTest, DownloadsAPatchOnceAndReportsFailures)
{
    loadList (twoPatches());
    files.script ({ ScriptedAnswer::text (200, "<VELTState/>", "/files/p/u1.veltprog"),
                    ScriptedAnswer::text (200, "", "/files/p/u2.veltprog").once(),
                    ScriptedAnswer::text (404, "<html>missing</html>", "/files/p/u2.veltprog").once() });

    processor->downloadPatch (0);
    EXPECT_TRUE (events.take().isEmpty());   // the success arrives through the message queue
    EXPECT_TRUE (pumpUntil ([this] { return events.count ("downloaded 0") == 1; }));
    EXPECT_EQ (processor->getFilteredPatches()[0].data, "<VELTState/>");
    EXPECT_TRUE (processor->getAllPatches()[0].data.isEmpty());
    EXPECT_EQ (files.getRequests()[0].requestLine, "GET /files/p/u1.veltprog HTTP/1.1");
    events.take();

    processor->downloadPatch (0);
    EXPECT_TRUE (pumpUntil ([this] { return events.count ("downloaded 0") == 1; }));
    EXPECT_EQ (files.getRequests().size(), 1u);
    events.take();

    processor->downloadPatch (1);
    processor->downloadPatch (1);
    EXPECT_EQ (events.take(), juce::StringArray ({ "download failed 1: Downloaded size was 0.",
                                                   "download failed 1: Download failed (HTTP status 404)." }));
    EXPECT_TRUE (processor->getFilteredPatches()[1].data.isEmpty());

    processor->downloadPatch (2);
    processor->downloadPatch (-1);
    pumpFor (30);
    EXPECT_TRUE (events.take().isEmpty());

    // A new filter rebuilds the rows from the full list: the text is fetched again.
    processor->setPatchSearchText ("lead");
    processor->downloadPatch (0);
    EXPECT_TRUE (pumpUntil ([this] { return events.count ("downloaded 0") == 1; }));
    EXPECT_EQ (files.getRequests().size(), 4u);

    LoopbackServer gone;
    const auto deadBase = gone.getBaseUrl();
    gone.stop();
    configure (api.getBaseUrl(), deadBase + "/files/");
    processor->setPatchSearchText ({});
    events.take();
    processor->downloadPatch (0);
    EXPECT_EQ (events.take(), juce::StringArray ({ "download failed 0: Could not create an inputstream." }));
}

TEST_F (CommunityTest, LoadsOnlyADownloadedProgram)
{
    const auto good = programText (*processor, "Shared Lead");
    const auto patches = "[{\"uuid\": \"a\", \"s3Path\": \"a\"}, {\"uuid\": \"b\", \"s3Path\": \"b\"}, "
                         "{\"uuid\": \"c\", \"s3Path\": \"c\"}, {\"uuid\": \"d\", \"s3Path\": \"d\"}]";
    loadList (patches);
    files.script ({ ScriptedAnswer::text (200, good, "/files/a"),
                    ScriptedAnswer::text (200, good.replaceFirstOccurrenceOf ("?>", "?><!DOCTYPE VELTState [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>"), "/files/b"),
                    ScriptedAnswer::text (200, "<OtherRoot><CurrentProgram><VELTProgram/></CurrentProgram></OtherRoot>", "/files/c") });

    EXPECT_FALSE (processor->loadCommunityPatch (0));   // not downloaded yet
    EXPECT_FALSE (processor->loadCommunityPatch (9));

    for (int i = 0; i < 3; ++i)
        processor->downloadPatch (i);

    ASSERT_TRUE (pumpUntil ([this] { return events.count ("downloaded 2") == 1; }));
    events.take();

    EXPECT_FALSE (processor->loadCommunityPatch (1));
    EXPECT_FALSE (processor->loadCommunityPatch (2));
    EXPECT_TRUE (events.take().isEmpty());
    EXPECT_NE (processor->getCurrentProgramName(), "Shared Lead");

    EXPECT_TRUE (processor->loadCommunityPatch (0));
    EXPECT_EQ (processor->getCurrentProgramName(), "Shared Lead");
    EXPECT_TRUE (events.take().contains ("program loaded"));
}

TEST_F (CommunityTest, DeletesWithTheExactRequestAndReportsTheOutcome)
{
    loadList (twoPatches());
    processor->setTripKey ("my \"key\"\\");

    struct Case { int status; const char* body; const char* event; };
    const Case failures[] {
        { 200, R"({"error": "forbidden"})", "delete failed u 1/?: forbidden: " },
        { 403, R"({"error": "forbidden", "reason": "not yours"})", "delete failed u 1/?: forbidden: not yours" },
        { 500, "<html>Internal Server Error</html>", "delete failed u 1/?: Delete failed (HTTP status 500)." },
        { 200, "", "delete failed u 1/?: Empty response received" },
    };

    for (const auto& c : failures)
    {
        api.reset();
        api.script (ScriptedAnswer::text (c.status, c.body));
        processor->deletePatch (0);
        EXPECT_EQ (events.take(), juce::StringArray ({ c.event })) << c.body;
        EXPECT_EQ (processor->getFilteredPatches().size(), 2);
    }

    const auto request = api.getRequests().at (0);
    EXPECT_EQ (request.requestLine, "DELETE /delete/u%201%2F%3F HTTP/1.1");
    EXPECT_EQ (request.header ("Content-Type"), "application/json");
    EXPECT_EQ (request.bodyText(), "{\"tripKey\": \"my \\\"key\\\"\\\\\"}");
    EXPECT_FALSE (request.hasHeader ("Authorization"));

    api.reset();
    api.script (ScriptedAnswer::text (200, "deleted"));
    processor->deletePatch (0);
    EXPECT_EQ (events.take(), juce::StringArray ({ "deleted u 1/?" }));
    ASSERT_EQ (processor->getFilteredPatches().size(), 1);
    ASSERT_EQ (processor->getAllPatches().size(), 1);
    EXPECT_EQ (processor->getAllPatches()[0].uuid, "u2");

    api.script (ScriptedAnswer::text (200, "{\"ok\": true}"));
    processor->deletePatch (0);
    EXPECT_EQ (events.take(), juce::StringArray ({ "deleted u2" }));
    EXPECT_TRUE (processor->getAllPatches().isEmpty());

    processor->deletePatch (0);
    EXPECT_TRUE (events.take().isEmpty());
}
