#include "AuthPanelSession.h"

#include "tests/support/net/FakeOpener.h"

#include <gtest/gtest.h>

namespace
{
using namespace velt::test;

juce::String escaped (const juce::String& value)
{
    return juce::URL::addEscapeChars (value, false);
}

class SignInPanel : public ::testing::TestWithParam<SignInService>
{
protected:
    bool isGoogle() const { return GetParam().serviceType == OrvoCloudAuthComponent::GoogleDrive; }

    juce::String clientId() const { return isGoogle() ? credentials.googleClientId : credentials.oneDriveClientId; }
    juce::String clientSecret() const { return isGoogle() ? credentials.googleClientSecret : credentials.oneDriveClientSecret; }

    /** The page the substitute names in its device answers. */
    juce::String verificationAddress() const
    {
        return isGoogle() ? session.endpoints.googleVerificationAddress : session.endpoints.microsoftVerificationAddress;
    }

    juce::String pollBody (const juce::String& deviceCode) const
    {
        return "client_id=" + escaped (clientId()) + "&client_secret=" + escaped (clientSecret()) + "&device_code="
               + escaped (deviceCode) + "&grant_type=urn:ietf:params:oauth:grant-type:device_code";
    }

    /** The sign-in ended once, with this failure, and nothing runs any more. */
    void expectFailure (const juce::String& message)
    {
        ASSERT_EQ (session.completions.size(), 1u);
        const auto& completion = session.completions[0];
        EXPECT_FALSE (completion.ok);
        EXPECT_EQ (completion.message, message);
        EXPECT_TRUE (completion.accessToken.isEmpty() && completion.refreshToken.isEmpty());
        EXPECT_FALSE (session.panel->isSignInRunning());
        EXPECT_FALSE (session.panel->isTimerRunning());
        EXPECT_EQ (session.panel->getProgress(), 0.0);
        EXPECT_EQ (session.panel->getStatusText(), "Error: " + message);
    }

    const orvojuce::CloudCredentials credentials = CloudServices::getCredentials();
    AuthPanelSession session { GetParam() };
};

TEST_P (SignInPanel, SignsInWithADeviceCode)
{
    session.seedFlow (2);
    ASSERT_TRUE (session.startAndShowCode());

    const auto requests = session.deviceRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].bodyText(), "client_id=" + escaped (clientId()) + "&scope=" + GetParam().wireScope (session.endpoints));
    EXPECT_EQ (requests[0].header ("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ (requests[0].header ("Accept"), "application/json");
    EXPECT_EQ (requests[0].header ("User-Agent"), "ORVOJUCE CloudAuth/1.0");

    const auto issued = session.services.getState()["deviceCodes"][0];
    EXPECT_EQ (session.childText ("code"), issued["userCode"].toString());
    EXPECT_EQ (session.childText ("url"), verificationAddress());

    for (const auto* id : { "url", "copyUrl", "copyCode" })
        EXPECT_TRUE (session.isChildEnabled (id)) << id;

    EXPECT_EQ (session.childText ("instructions"), "1. Click URL or go to " + verificationAddress()
                                                       + "\n2. Enter the code\n3. Complete authentication\nWaiting for user authentication...");
    EXPECT_EQ (session.panel->getProgress(), 0.3);
    EXPECT_EQ (session.timerMs, 5000);

    // The device code is the service's secret for this sign-in: never on the screen.
    const auto deviceCode = issued["deviceCode"].toString();

    for (const auto* id : { "title", "instructions", "code", "url", "cancel", "copyUrl", "copyCode" })
        EXPECT_FALSE (session.childText (id).contains (deviceCode)) << id;

    session.poll();
    session.poll();
    EXPECT_TRUE (session.completions.empty()) << "authorization_pending twice";
    EXPECT_TRUE (session.panel->isSignInRunning());
    EXPECT_EQ (session.panel->getStatusText(), "Checking authentication... (2/120)");

    session.poll();
    ASSERT_EQ (session.completions.size(), 1u);
    const auto& completion = session.completions[0];
    EXPECT_TRUE (completion.ok);
    EXPECT_TRUE (completion.message.isEmpty());
    EXPECT_TRUE (completion.accessToken.isNotEmpty());
    EXPECT_TRUE (completion.refreshToken.isNotEmpty());
    EXPECT_NE (completion.accessToken, completion.refreshToken);
    EXPECT_TRUE ((bool) session.services.getState()["deviceCodes"][0]["redeemed"]);

    const auto polls = session.tokenRequests();
    ASSERT_EQ (polls.size(), 3u);

    for (const auto& poll : polls)
        EXPECT_EQ (poll.bodyText(), pollBody (deviceCode));

    EXPECT_EQ (session.panel->getProgress(), 1.0);
    EXPECT_FALSE (session.panel->isTimerRunning());
    EXPECT_EQ (session.panel->getStatusText(), "Authentication successful!");
    EXPECT_TRUE (session.panel->isVisible());
    EXPECT_TRUE (session.pumpUntil ([this] { return ! session.panel->isVisible(); })) << "hidden a second later";
    EXPECT_EQ (session.completions.size(), 1u);
}

TEST_P (SignInPanel, IntervalsAreClampedAndSlowDownAddsFiveSeconds)
{
    const struct
    {
        const char* interval;
        int timerMs;
    } rows[] = {
        { "0", 1000 }, { "-3", 1000 }, { "2147484", 600000 }, { "1e300", 600000 }, { "7", 7000 }, { nullptr, 5000 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.interval != nullptr ? row.interval : "absent");
        auto answer = session.deviceAnswer (GetParam().addressKey, verificationAddress());

        if (row.interval != nullptr)
            answer.getDynamicObject()->setProperty ("interval", juce::JSON::fromString (row.interval));

        session.scriptDeviceAnswer (200, juce::JSON::toString (answer, true));
        ASSERT_TRUE (session.startAndShowCode());
        EXPECT_EQ (session.timerMs, row.timerMs);
    }

    // Last row: 5 s. Each slow_down restarts the timer 5 s slower; pending changes nothing.
    const auto slowDown = jsonObject ({ { "error", "slow_down" } });
    session.scriptTokenAnswer (400, slowDown);
    session.poll();
    EXPECT_EQ (session.timerMs, 10000);
    session.scriptTokenAnswer (400, slowDown);
    session.poll();
    EXPECT_EQ (session.timerMs, 15000);
    session.scriptTokenAnswer (428, jsonObject ({ { "error", "authorization_pending" } }));
    session.poll();
    EXPECT_EQ (session.timerMs, 15000);
    EXPECT_TRUE (session.panel->isSignInRunning());
    EXPECT_TRUE (session.completions.empty());
}

TEST_P (SignInPanel, BadDeviceAnswersEndTheSignInWithTheirText)
{
    const auto address = verificationAddress();
    const auto answerWith = [&] (const juce::String& key, const juce::String& value)
    {
        return juce::JSON::toString (session.deviceAnswer (key, value), true);
    };
    const auto incomplete = juce::String ("Incomplete device code response");

    const struct
    {
        const char* label;
        int status;
        juce::String body, message;
    } rows[] = {
        { "status 201", 201, "{\"device_code\":\"x\"}", "Failed to request device code: {\"device_code\":\"x\"}" },
        { "an error status", 401, "{\"error\":\"invalid_client\"}", "Failed to request device code: {\"error\":\"invalid_client\"}" },
        { "error with description", 200, "{\"error\":\"invalid_scope\",\"error_description\":\"Bad scope.\"}", "invalid_scope: Bad scope." },
        { "error with an empty description", 200, "{\"error\":\"invalid_scope\",\"error_description\":\"\"}", "invalid_scope" },
        { "not JSON", 200, "<html>busy</html>", "Invalid response format" },
        { "not an object", 200, "[1, 2]", "Invalid response format" },
        { "the other service's address member", 200, answerWith (GetParam().otherAddressKey, address), incomplete },
        { "no user code", 200, "{\"device_code\":\"d\",\"" + GetParam().addressKey + "\":\"" + address + "\"}", incomplete },
        { "a command in the address", 200, answerWith (GetParam().addressKey, "https://example.com/$(touch%20x)"), incomplete },
        { "a quote in the address", 200, answerWith (GetParam().addressKey, "https://example.com/\"x"), incomplete },
        { "a blank in the address", 200, answerWith (GetParam().addressKey, "https://example.com/a b"), incomplete },
        { "a back-quote in the address", 200, answerWith (GetParam().addressKey, "https://example.com/`id`"), incomplete },
        { "a file address", 200, answerWith (GetParam().addressKey, "file:///etc/passwd"), incomplete },
        { "a script address", 200, answerWith (GetParam().addressKey, "javascript:alert(1)"), incomplete },
        { "plain http to another host", 200, answerWith (GetParam().addressKey, "http://example.com/device"), incomplete },
    };

    const FakeOpener opener;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.label);
        session.completions.clear();
        session.scriptDeviceAnswer (row.status, row.body);
        EXPECT_FALSE (session.startAndShowCode());
        expectFailure (row.message);
        EXPECT_FALSE (session.isChildEnabled ("url"));
        EXPECT_TRUE (session.panel->isVisible()) << "a failure leaves the panel up";
    }

    EXPECT_TRUE (session.tokenRequests().empty());
    EXPECT_TRUE (opener.getLog().isEmpty());
}

TEST_P (SignInPanel, SignInsThatCannotStartSendNothing)
{
    const auto missing = isGoogle() ? "Google credentials not set" : "OneDrive credentials not set";

    const struct
    {
        const char* label;
        std::function<void (OrvoCloudAuthComponent&)> prepare;
        juce::String message;
    } rows[] = {
        { "no client id", [] (OrvoCloudAuthComponent& panel) { panel.googleClientId.clear(); panel.oneDriveClientId.clear(); }, missing },
        { "an unknown service", [] (OrvoCloudAuthComponent& panel) { panel.serviceType = 7; }, "Incomplete device code response" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.label);
        session.completions.clear();
        row.prepare (*session.panel);
        session.panel->startAuthentication();
        expectFailure (row.message);
        session.panel->serviceType = GetParam().serviceType;
        session.panel->googleClientId = credentials.googleClientId;
        session.panel->oneDriveClientId = credentials.oneDriveClientId;
    }

    // Google's renewal needs its secret as well; OneDrive's sends none.
    session.completions.clear();
    session.panel->googleClientSecret.clear();
    session.panel->oneDriveClientSecret.clear();

    if (isGoogle())
    {
        session.panel->startAuthentication();
        expectFailure (missing);
    }
    else
    {
        EXPECT_TRUE (session.startAndShowCode());
    }

    EXPECT_EQ (session.deviceRequests().size(), isGoogle() ? 0u : 1u);
}

TEST_P (SignInPanel, ADeniedSignInKeepsTheCodeOnShow)
{
    session.seedFlow (1, true);
    ASSERT_TRUE (session.startAndShowCode());
    const auto code = session.childText ("code");

    session.poll();
    EXPECT_TRUE (session.completions.empty());
    session.poll();

    ASSERT_EQ (session.completions.size(), 1u);
    EXPECT_TRUE (session.completions[0].message.startsWith ("access_denied: ")) << session.completions[0].message;
    expectFailure (session.completions[0].message);
    EXPECT_TRUE (session.panel->isVisible());
    EXPECT_EQ (session.childText ("code"), code);
    EXPECT_EQ (session.childText ("url"), verificationAddress());
}

TEST_P (SignInPanel, TheLinkOpensOnlyThroughTheCheckedLaunch)
{
    const FakeOpener opener;
    ASSERT_TRUE (session.startAndShowCode());

    dynamic_cast<juce::Button*> (session.panel->findChildWithID ("url"))->triggerClick();
    EXPECT_TRUE (session.pumpUntil ([&] { return opener.getLog().isNotEmpty(); }));
    EXPECT_EQ (opener.waitForLog(), "[" + verificationAddress() + "]\n");
}

TEST_P (SignInPanel, The121stTickEndsTheSignIn)
{
    session.seedFlow (1000);
    ASSERT_TRUE (session.startAndShowCode());

    for (int i = 0; i < OrvoCloudAuthComponent::maxPolls; ++i)
        session.poll();

    EXPECT_EQ (session.tokenRequests().size(), 120u);
    EXPECT_NEAR (session.panel->getProgress(), 0.9, 1e-9);
    ASSERT_TRUE (session.completions.empty()) << session.completions[0].message;

    session.poll();
    expectFailure ("Authentication timeout");
    EXPECT_EQ (session.tokenRequests().size(), 120u) << "the 121st tick sends nothing";
}

TEST_P (SignInPanel, LateAnswersChangeNothing)
{
    const auto tokens = jsonObject ({ { "access_token", "fresh-access" }, { "refresh_token", "fresh-refresh" } });
    const auto denied = jsonObject ({ { "error", "access_denied" } });

    // A slow poll answered after the success: a failure or a second success alike.
    for (const auto& late : { denied, tokens })
    {
        SCOPED_TRACE (juce::JSON::toString (late, true));
        session.completions.clear();
        ASSERT_TRUE (session.startAndShowCode());
        session.scriptTokenAnswer (400, late, 1500);
        session.scriptTokenAnswer (200, tokens);
        session.panel->timerCallback();
        session.panel->timerCallback();
        ASSERT_TRUE (session.settle());
        ASSERT_EQ (session.completions.size(), 1u);
        EXPECT_TRUE (session.completions[0].ok);
        EXPECT_EQ (session.completions[0].accessToken, "fresh-access");
        EXPECT_EQ (session.panel->getProgress(), 1.0);
    }

    // A slow poll answered after a cancel.
    session.completions.clear();
    ASSERT_TRUE (session.startAndShowCode());
    session.scriptTokenAnswer (200, tokens, 500);
    session.panel->timerCallback();
    session.panel->cancelAuthentication();
    ASSERT_TRUE (session.settle());
    EXPECT_TRUE (session.completions.empty());
    EXPECT_FALSE (session.panel->isVisible());
    EXPECT_EQ (session.panel->getProgress(), 0.0);

    // An earlier sign-in's answer arriving in the next one.
    session.panel->setVisible (true);
    ASSERT_TRUE (session.startAndShowCode());
    session.scriptTokenAnswer (400, denied, 800);
    session.panel->timerCallback();
    ASSERT_TRUE (session.startAndShowCode());
    ASSERT_TRUE (session.settle());
    EXPECT_TRUE (session.completions.empty());
    EXPECT_TRUE (session.panel->isSignInRunning());
    EXPECT_EQ (session.panel->getPollCount(), 0);
}

TEST_P (SignInPanel, APanelGoneBeforeItsAnswersHearsNothing)
{
    // Destroyed during a request: neither the sign-in nor a caller of the form request hears of it.
    ASSERT_TRUE (session.startAndShowCode());
    session.scriptTokenAnswer (200, jsonObject ({ { "access_token", "a" } }), 300);
    session.scriptTokenAnswer (200, jsonObject ({ { "access_token", "b" } }), 300);
    session.panel->timerCallback();

    Answers direct;
    session.panel->postFormAsync (session.services.getBaseUrl() + GetParam().tokenPath, "a=b",
                                  [noted = direct.result()] (bool ok, juce::String body, int) { noted (ok, body); });
    session.panel.reset();
    // A request thread that had not yet sent ends without sending.
    EXPECT_TRUE (session.pumpUntil ([&] { return direct.allReleased(); }));
    EXPECT_LE (session.tokenRequests().size(), 2u);
    EXPECT_EQ (direct->calls, 0);
    EXPECT_TRUE (session.completions.empty());

    // Destroyed after a success, before it hides itself.
    session.makePanel (session.endpoints);
    session.seedFlow (0);
    ASSERT_TRUE (session.startAndShowCode());
    session.poll();
    ASSERT_EQ (session.completions.size(), 1u);
    session.panel.reset();

    // Made after the panel's, with the same delay: runs after it.
    bool later = false;
    juce::Timer::callAfterDelay (1000, [&later] { later = true; });
    EXPECT_TRUE (session.pumpUntil ([&] { return later; }));
}

TEST_P (SignInPanel, ARequestWithoutAServerFailsToConnect)
{
    auto endpoints = session.endpoints;
    endpoints.googleOAuthBase = CloudSession::closedBase();
    endpoints.microsoftLoginBase = CloudSession::closedBase();
    session.makePanel (endpoints);
    EXPECT_FALSE (session.startAndShowCode());
    expectFailure ("Failed to request device code: Failed to connect to server");

    endpoints.googleOAuthBase = endpoints.microsoftLoginBase = {};
    session.completions.clear();
    session.makePanel (endpoints);
    session.panel->startAuthentication();
    ASSERT_EQ (session.completions.size(), 1u);
    EXPECT_TRUE (session.completions[0].message.startsWith ("Failed to request device code: The cloud setting "))
        << session.completions[0].message;
}

INSTANTIATE_TEST_SUITE_P (Services, SignInPanel, ::testing::ValuesIn (signInServices()), labelOf);
}
