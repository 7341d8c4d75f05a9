// The upload from a view: the question, the progress window over the processor's upload to a
// loopback community service, the success alert, and the window's ends.

#include "tests/editor/shell/ProbeView.h"
#include "tests/processor/CommunityFixture.h"

namespace
{
using velt::test::alertTexts;
using velt::test::ProbeView;
using velt::test::pumpUntil;
using velt::test::ScriptedAnswer;

/** The progress windows on the desktop; each belongs to a task not yet deleted. */
std::vector<juce::AlertWindow*> uploadWindows()
{
    std::vector<juce::AlertWindow*> windows;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            if (window->getName() == "Uploading...")
                windows.push_back (window);

    return windows;
}

orvojuce::OrvoAlertComponent* findAlert (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* alert = dynamic_cast<orvojuce::OrvoAlertComponent*> (child))
            return alert;

    return nullptr;
}

/** Presses the alert's button with that text. */
void answer (orvojuce::OrvoAlertComponent& alert, const juce::String& text)
{
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            button->triggerClick();
}

class UploadFromView : public velt::test::CommunityTest
{
protected:
    void SetUp() override
    {
        CommunityTest::SetUp();
        processor->setUserName ("Ann");
        processor->setTripKey ("trip key");
        processor->setCurrentProgramName ("Lead");
        processor.openEditor();
        view = std::make_unique<ProbeView> (*processor);
    }

    void TearDown() override
    {
        view.reset();
        pumpUntil ([] { return uploadWindows().empty(); }, 20000);
        CommunityTest::TearDown();
    }

    /** Clicks the upload button and answers the question with Yes. */
    void startUpload()
    {
        view->buttonClicked (&view->upload);
        auto* question = findAlert (*view);
        ASSERT_NE (question, nullptr);
        EXPECT_TRUE (alertTexts (*view).contains ("Upload your program"));
        answer (*question, "Yes");
        ASSERT_TRUE (pumpUntil ([] { return ! uploadWindows().empty(); }, 5000));
    }

    juce::Component& root() { return *processor->getEditorMainComponent(); }

    std::unique_ptr<ProbeView> view;
};

TEST_F (UploadFromView, ASuccessShowsOneAlertAndAFailureOnlyTheUploadsOwn)
{
    struct Case
    {
        const char* what;
        int status;
        const char* body;
        int viewAlerts, rootAlerts;
    };

    const Case cases[] = {
        { "accepted", 200, "{\"uuid\": \"new\"}", 1, 0 },
        { "refused", 500, "{\"error\": \"busy\", \"reason\": \"later\"}", 0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        api.reset();
        api.script (ScriptedAnswer::text (c.status, c.body, "/upload"));

        startUpload();
        ASSERT_TRUE (pumpUntil ([] { return uploadWindows().empty(); }, 20000));
        velt::test::pumpFor (100);

        EXPECT_EQ (api.getRequests().size(), 1u);
        const auto onView = alertTexts (*view);
        EXPECT_EQ (onView.size(), c.viewAlerts * 2) << onView.joinIntoString (" | ");
        EXPECT_EQ (onView.contains ("Upload Successful"), c.viewAlerts == 1);
        EXPECT_EQ (alertTexts (root()).size(), c.rootAlerts * 2);
        velt::test::dismissAlerts (*view);
        velt::test::dismissAlerts (root());
    }
}

TEST_F (UploadFromView, NoOrEscapeSendsNothing)
{
    const std::function<void (orvojuce::OrvoAlertComponent&)> refusals[] = {
        [] (orvojuce::OrvoAlertComponent& alert) { answer (alert, "No"); },
        [] (orvojuce::OrvoAlertComponent& alert) { alert.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); },
    };

    for (const auto& refuse : refusals)
    {
        view->buttonClicked (&view->upload);
        auto* question = findAlert (*view);
        ASSERT_NE (question, nullptr);
        refuse (*question);
        velt::test::pumpFor (300);

        EXPECT_EQ (findAlert (*view), nullptr);
        EXPECT_TRUE (uploadWindows().empty());
    }

    EXPECT_TRUE (api.getRequests().empty());
}

TEST_F (UploadFromView, TheViewMayGoWhileTheUploadRuns)
{
    api.script (ScriptedAnswer::text (200, "{}", "/upload").after (1000));
    startUpload();
    ASSERT_TRUE (pumpUntil ([this] { return ! api.getRequests().empty(); }, 5000));

    view.reset();
    EXPECT_TRUE (pumpUntil ([] { return uploadWindows().empty(); }, 20000));
    EXPECT_TRUE (alertTexts (root()).isEmpty());
}

TEST_F (UploadFromView, CancelEndsTheRequestLongBeforeTheWindowWouldKillTheThread)
{
    api.script (ScriptedAnswer::withAction (ScriptedAnswer::Action::noAnswer, "/upload"));
    startUpload();
    ASSERT_TRUE (pumpUntil ([this] { return ! api.getRequests().empty(); }, 5000));

    auto windows = uploadWindows();
    ASSERT_EQ (windows.size(), 1u);
    windows[0]->triggerButtonClick (TRANS ("Cancel"));

    // The window's timer stops the thread, waiting up to its limit; only a run that returned
    // by itself posts the message that deletes the task and its window.
    EXPECT_TRUE (pumpUntil ([] { return uploadWindows().empty(); }, 9000));
    EXPECT_FALSE (alertTexts (*view).contains ("Upload Successful"));
}
}
