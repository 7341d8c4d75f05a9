#include "tests/processor/CommunityFixture.h"

#include "orvojuce/widgets/OrvoAlertComponent.h"
#include "programs/PatchHash.h"
#include "programs/ProgramTree.h"

#include <thread>

using namespace velt::test;

namespace
{
class CommunityUploadTest : public CommunityTest
{
protected:
    void SetUp() override
    {
        CommunityTest::SetUp();
        processor->setUserName (juce::String::fromUTF8 ("Ann \xc3\x9c"));
        processor->setTripKey ("trip\r\nkey");
        processor->setCurrentProgramName (juce::String::fromUTF8 ("Lead (\xc3\x9c) ~1"));
        processor->setProgramComment ("warm & wide");
    }

    /** Runs the upload on a thread of its own, as the editor's upload task does, while this
        thread runs the message loop; the value given to onDone. */
    bool upload()
    {
        std::atomic<int> outcome { -1 };
        std::thread task ([this, &outcome] { processor->uploadPatch ([&outcome] (bool ok) { outcome = ok ? 1 : 0; }); });
        pumpUntil ([&outcome] { return outcome.load() >= 0; }, 20000);
        task.join();
        pumpFor (30);
        return outcome == 1;
    }

    /** The title, text and button of the alert the upload left over the editor, which is then closed. */
    juce::StringArray takeAlert()
    {
        juce::StringArray texts;

        if (auto* root = processor->getEditorMainComponent())
            for (auto* child : root->getChildren())
                if (auto* alert = dynamic_cast<orvojuce::OrvoAlertComponent*> (child))
                {
                    for (auto* part : alert->getChildren())
                        if (auto* label = dynamic_cast<juce::Label*> (part))
                            texts.add (label->getText());
                        else if (auto* button = dynamic_cast<juce::Button*> (part); button != nullptr && button->isVisible())
                            texts.add (button->getButtonText());

                    alert->dismiss();
                    break;
                }

        return texts;
    }

    juce::String currentAuthor()
    {
        return ProgramTree::getProgramField (processor->createCurrentProgramXml().get(), "Author");
    }
};
} // namespace

TEST_F (CommunityUploadTest, SendsTheProgramWithTheEightFieldsInOrder)
{
    loadList (twoPatches());
    api.script (ScriptedAnswer::text (200, "{\"uuid\": \"new\"}", "/upload"));

    ASSERT_TRUE (upload());

    const auto requests = api.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    const auto& request = requests[0];
    const auto uuid = request.header ("file-uuid");
    EXPECT_EQ (uuid.length(), 32);
    EXPECT_TRUE (uuid.containsOnly ("0123456789abcdef"));

    auto expected = processor->createCurrentProgramXml();
    const auto hash = PatchHash::computePatchMD5 (expected.get());
    const auto xml = expected->toString();

    EXPECT_EQ (request.requestLine, "POST /upload HTTP/1.1");
    juce::StringArray fields;
    fields.add ("Content-Type: application/xml");
    fields.add ("file-name: " + uuid + ".veltprog");
    fields.add ("file-uuid: " + uuid);
    fields.add ("program-name: Lead%20(%C3%9C)%20~1");
    fields.add ("author-name: Ann%20%C3%9C");
    fields.add ("trip-key: tripkey");
    fields.add ("comment: warm%20%26%20wide");
    fields.add ("patch-md5: " + hash);
    EXPECT_EQ (request.headerLinesWithout (curlFields), fields);
    EXPECT_EQ (request.body, juce::MemoryBlock (xml.toRawUTF8(), xml.getNumBytesAsUTF8()));
    EXPECT_EQ (PatchHash::getPatchMD5 (juce::parseXML (request.bodyText()).get()), hash);
    EXPECT_EQ (hash.length(), 32);
    EXPECT_EQ (currentAuthor(), juce::String::fromUTF8 ("Ann \xc3\x9c"));

    // A successful upload makes the next list fetch at once.
    EXPECT_EQ (processor->getLastPatchFetchMs(), 0);
    api.script (ScriptedAnswer::text (200, twoPatches(), "/patches"));
    EXPECT_TRUE (fetch());
}

TEST_F (CommunityUploadTest, EveryFailureIsShownAndReportedToTheCaller)
{
    processor.openEditor();
    const auto programName = processor->getCurrentProgramName();

    processor->setUserName ({});
    EXPECT_FALSE (upload());
    EXPECT_EQ (takeAlert(), juce::StringArray ({ "Error", "Cannot upload without your name and trip key. You need to specify your name and trip key in settings to upload your patch.", "OK" }));
    EXPECT_NE (currentAuthor(), "ann");

    processor->setUserName ("ann");
    processor->setCurrentProgramName ({});
    EXPECT_FALSE (upload());
    EXPECT_EQ (takeAlert(), juce::StringArray ({ "Error", "Cannot upload without program name.", "OK" }));
    EXPECT_EQ (currentAuthor(), "ann");
    EXPECT_TRUE (api.getRequests().empty());
    processor->setCurrentProgramName (programName);

    struct Case { int status; const char* body; const char* text; };
    const Case answers[] {
        { 200, "", "No response from server." },
        { 409, R"({"error": "Duplicate patch", "details": {"existingProgramName": "Old", "existingAuthorName": "bob"}})",
          "Duplicate patch\nThis patch matches the following existing patch:\nProgram Name: Old\nAuthor: bob" },
        { 409, R"({"error": "Duplicate patch", "details": {"existingProgramName": "Old"}})", "Duplicate patch" },
        { 200, R"({"error": "Rate limited"})", "Rate limited" },
        { 500, "{}", "The server refused the upload (HTTP status 500)." },
        { 502, "<html>Bad Gateway</html>", "The server refused the upload (HTTP status 502)." },
    };

    for (const auto& c : answers)
    {
        api.reset();
        api.script (ScriptedAnswer::text (c.status, c.body, "/upload"));
        EXPECT_FALSE (upload()) << c.body;
        EXPECT_EQ (takeAlert(), juce::StringArray ({ "Upload Error", c.text, "OK" })) << c.body;
    }

    api.reset();
    api.script (ScriptedAnswer::withAction (ScriptedAnswer::Action::close, "/upload"));
    EXPECT_FALSE (upload());
    EXPECT_EQ (takeAlert(), juce::StringArray ({ "Upload Error", "Unable to connect to server. Please check your network.", "OK" }));
    EXPECT_EQ (processor->getLastPatchFetchMs(), 0);
}

TEST_F (CommunityUploadTest, ARedirectToAnotherPortReceivesNeitherTokenNorTripKey)
{
    LoopbackServer elsewhere;
    ASSERT_TRUE (elsewhere.isRunning());
    elsewhere.script (ScriptedAnswer::text (200, twoPatches()));

    api.script ({ ScriptedAnswer::redirect (302, elsewhere.getBaseUrl() + "/patches", "/patches"),
                  ScriptedAnswer::redirect (307, elsewhere.getBaseUrl() + "/upload", "/upload") });

    processor->refreshPatchListIfStale();
    ASSERT_TRUE (pumpUntil ([this] { return api.getRequests().size() == 1; }));
    pumpFor (500);
    EXPECT_TRUE (processor->getAllPatches().isEmpty());

    processor.openEditor();
    EXPECT_FALSE (upload());
    EXPECT_EQ (takeAlert()[1], "Unable to connect to server. Please check your network.");

    EXPECT_EQ (api.getRequests().size(), 2u);
    EXPECT_TRUE (elsewhere.getRequests().empty());
}

TEST_F (CommunityTest, TheUpdateCheckEndsWithTheProcessor)
{
    api.script (ScriptedAnswer::withAction (ScriptedAnswer::Action::noAnswer));
    juce::Component editorStandIn;
    processor->startUpdateCheck (&editorStandIn, api.getBaseUrl(), "VELT3");
    ASSERT_TRUE (pumpUntil ([this] { return api.getRequests().size() == 1; }));

    const auto since = juce::Time::getMillisecondCounterHiRes();
    processor.destroy();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - since, 4000.0);
}
