#include "online/UpdateChecker.h"
#include "online/UpdateSettings.h"
#include "orvojuce/widgets/OrvoAlertComponent.h"
#include "tests/support/gui/AlertTexts.h"
#include "tests/support/gui/GuiHarness.h"
#include "tests/support/net/FakeOpener.h"
#include "tests/support/net/LoopbackServer.h"

#include <gtest/gtest.h>

#include <atomic>

using velt::test::LoopbackServer;
using velt::test::ScriptedAnswer;

namespace
{
constexpr juce::int64 day = 86400000;
constexpr juce::int64 start = 1700000000000;

juce::String releaseAnswer (const juce::String& version, const juce::String& productPage = "https://example.org/product",
                            const juce::String& downloadPage = "https://example.org/download")
{
    return "{\"latest\": {\"windows\": {\"version\": \"" + version + "\"}}, \"productPageUrl\": \"" + productPage
         + "\", \"downloadPageUrl\": \"" + downloadPage + "\"}";
}

/** A temporary home with an editor stand-in, a loopback update service and a clock the test sets. */
class UpdateCheckerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (server.isRunning());
        editor->setSize (800, 500);
    }

    /** Starts a check at the clock's time and lets its answer reach the message thread. */
    void check()
    {
        checker.startUpdateCheck (editor.get(), server.getBaseUrl(), "VELT3");
        velt::test::pumpUntil ([this] { return ! checker.isChecking(); }, 15000);
        velt::test::pumpFor (30);
    }

    orvojuce::OrvoAlertComponent* findAlert() const
    {
        if (editor != nullptr)
            for (auto* child : editor->getChildren())
                if (auto* alert = dynamic_cast<orvojuce::OrvoAlertComponent*> (child))
                    return alert;

        return nullptr;
    }

    void answer (int button)
    {
        auto* alert = findAlert();
        ASSERT_NE (alert, nullptr);

        for (int i = 1; i < button; ++i)
            alert->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));

        alert->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    static juce::String setting (const juce::String& key) { return UpdateSettings::openUpdateSettings()->getValue (key); }
    static void store (const juce::String& key, const juce::String& value) { UpdateSettings::openUpdateSettings()->setValue (key, value); }

    size_t requestCount() { return server.getRequests().size(); }

    velt::test::GuiSession session;
    LoopbackServer server;
    std::atomic<juce::int64> now { start };
    UpdateChecker checker { [this] { return now.load(); } };
    std::unique_ptr<juce::Component> editor = std::make_unique<juce::Component>();
};
} // namespace

TEST_F (UpdateCheckerTest, PromptsForANewerReleaseAndStoresThePromptTime)
{
    server.script (ScriptedAnswer::text (200, releaseAnswer ("1.51.0")));
    check();

    auto* alert = findAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (velt::test::getAlertTexts (*alert), juce::StringArray ({ "Update Available",
                                                       "A newer version of VELT3 is available.\n\nInstalled: 1.50.91\nLatest: 1.51.0",
                                                       "Download", "Skip this version", "Close" }));
    EXPECT_EQ (setting ("lastUpdatePromptMs"), juce::String (start));
    EXPECT_EQ (server.getRequests()[0].requestLine, "GET /products/VELT3/release HTTP/1.1");
    EXPECT_EQ (UpdateSettings::makeUpdateSettingsOptions().getDefaultFile(),
               session.getHome().getChildFile (".VELT3/VELT3UpdateCheck.settings"));

    now = start + 5000;
    alert->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (findAlert(), nullptr);
    EXPECT_EQ (setting ("lastUpdatePromptMs"), juce::String (start + 5000));
    EXPECT_TRUE (setting ("skippedUpdateVersion").isEmpty());
}

TEST_F (UpdateCheckerTest, ShowsNothingForTheSameAnOlderOrAnUnreadableRelease)
{
    server.script ({ ScriptedAnswer::text (200, releaseAnswer ("1.50.91")).once(),
                     ScriptedAnswer::text (200, releaseAnswer ("1.6")).once(),
                     ScriptedAnswer::text (200, releaseAnswer ("1.50")).once(),
                     ScriptedAnswer::text (404, releaseAnswer ("9.0")).once(),
                     ScriptedAnswer::text (200, "{\"latest\": {\"linux\": {\"version\": \"9.0\"}}}").once() });

    for (int i = 0; i < 5; ++i)
    {
        check();
        EXPECT_EQ (findAlert(), nullptr) << i;
    }

    EXPECT_EQ (requestCount(), 5u);
    EXPECT_TRUE (setting ("lastUpdatePromptMs").isEmpty());
}

TEST_F (UpdateCheckerTest, PromptsAtMostOnceIn24Hours)
{
    server.script (ScriptedAnswer::text (200, releaseAnswer ("1.51.0")));
    store ("lastUpdatePromptMs", juce::String (start));

    now = start + day - 1;
    check();
    EXPECT_EQ (requestCount(), 0u);

    now = start + day;
    check();
    EXPECT_EQ (requestCount(), 1u);
    EXPECT_NE (findAlert(), nullptr);

    // A time stored in the future (a clock set back) does not silence the check.
    findAlert()->dismiss();
    store ("lastUpdatePromptMs", juce::String (now.load() + 1000));
    check();
    EXPECT_EQ (requestCount(), 2u);
    EXPECT_NE (findAlert(), nullptr);
}

TEST_F (UpdateCheckerTest, TheSwitchTurnsTheCheckOffOnlyForANonZeroNumber)
{
    server.script (ScriptedAnswer::text (200, releaseAnswer ("1.50.0")));

    struct Case { const char* value; bool checks; };
    for (const auto& c : { Case { "1", false }, Case { "7 days", false }, Case { "true", true }, Case { "0", true } })
    {
        server.reset();
        server.script (ScriptedAnswer::text (200, releaseAnswer ("1.50.0")));
        store ("updateCheckDisabled", c.value);
        check();
        EXPECT_EQ (requestCount(), c.checks ? 1u : 0u) << c.value;
    }
}

TEST_F (UpdateCheckerTest, SkippingAVersionSilencesOnlyThatVersion)
{
    server.script (ScriptedAnswer::text (200, releaseAnswer ("1.51.0")).once());
    check();
    answer (2);
    EXPECT_EQ (setting ("skippedUpdateVersion"), "1.51.0");
    EXPECT_EQ (findAlert(), nullptr);

    now = start + day;
    server.script (ScriptedAnswer::text (200, releaseAnswer ("1.51.0")).once());
    check();
    EXPECT_EQ (findAlert(), nullptr);

    now = start + 2 * day;
    server.script (ScriptedAnswer::text (200, releaseAnswer ("1.52.0")).once());
    check();
    EXPECT_NE (findAlert(), nullptr);
    EXPECT_EQ (requestCount(), 3u);
}

TEST_F (UpdateCheckerTest, DownloadOpensTheServicesPageOnlyWhenItIsAPlainHttpsAddress)
{
    const velt::test::FakeOpener opener;

    // "null" as the product page falls back to the download page.
    server.script (ScriptedAnswer::text (200, releaseAnswer ("1.51.0", "null", "https://example.org/get?os=linux")).once());
    check();
    answer (1);
    EXPECT_EQ (opener.waitForLog(), "[https://example.org/get?os=linux]\n");

    for (const auto* page : { "https://example.org/\\\"; touch pwned; \\\"", "https://example.org/$(touch pwned)",
                              "file:///etc/passwd", "/usr/bin/xterm" })
    {
        now = now.load() + day;
        server.script (ScriptedAnswer::text (200, releaseAnswer ("1.51.0", page)).once());
        check();
        answer (1);
        EXPECT_EQ (findAlert(), nullptr) << page;
    }

    juce::Thread::sleep (200);
    EXPECT_EQ (opener.getLog(), "[https://example.org/get?os=linux]\n");
}

TEST_F (UpdateCheckerTest, AnEditorClosedBeforeTheAnswerGetsNothingAndNothingIsStored)
{
    server.script (ScriptedAnswer::text (200, releaseAnswer ("1.51.0")).after (300));
    checker.startUpdateCheck (editor.get(), server.getBaseUrl(), "VELT3");
    editor.reset();
    velt::test::pumpUntil ([this] { return ! checker.isChecking(); }, 15000);
    velt::test::pumpFor (50);

    EXPECT_EQ (requestCount(), 1u);
    EXPECT_TRUE (setting ("lastUpdatePromptMs").isEmpty());
}

TEST_F (UpdateCheckerTest, AnEmptyBaseUsesTheConfiguredChannel)
{
    const auto configuration = session.getHome().getChildFile (".VELT3/VELT3Services.settings");
    configuration.create();
    configuration.replaceWithText ("<PROPERTIES><VALUE name=\"releaseChannel\" val=\"beta\"/>"
                                   "<VALUE name=\"updateApiBaseBeta\" val=\"" + server.getBaseUrl() + "/beta/\"/></PROPERTIES>");
    server.script (ScriptedAnswer::text (200, releaseAnswer ("1.50.0")));

    checker.startUpdateCheck (editor.get(), {}, "VELT3");
    velt::test::pumpUntil ([this] { return ! checker.isChecking(); }, 15000);

    ASSERT_EQ (requestCount(), 1u);
    EXPECT_EQ (server.getRequests()[0].target, "/beta/products/VELT3/release");
}

TEST_F (UpdateCheckerTest, DestroyingTheCheckerEndsARequestInProgress)
{
    server.script (ScriptedAnswer::withAction (ScriptedAnswer::Action::noAnswer));
    auto owned = std::make_unique<UpdateChecker>();
    owned->startUpdateCheck (editor.get(), server.getBaseUrl(), "VELT3");
    ASSERT_TRUE (velt::test::pumpUntil ([this] { return requestCount() == 1; }, 5000));

    const auto since = juce::Time::getMillisecondCounterHiRes();
    owned.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - since, 4000.0);
}
