#include "OneDriveSession.h"

#include <gtest/gtest.h>

namespace
{
using namespace velt::test;

class OneDriveRequests : public ::testing::Test
{
protected:
    juce::String probeUrl (const juce::String& name = "probe") const
    {
        return session.endpoints.microsoftGraphBase + "/" + name;
    }

    Answer request (const juce::String& url, const juce::String& method = "GET", const juce::StringPairArray& headers = {},
                    const juce::MemoryBlock& body = {})
    {
        return session.answerOf ([&] (Answers& answers) { session.provider->makeApiRequest (url, method, headers, body, answers.api()); });
    }

    OneDriveSession session;
};

TEST_F (OneDriveRequests, BodyGoesOnlyWithExactlySpelledUploadMethods)
{
    const auto tokens = session.signIn();
    session.script (ScriptedAnswer::text (200, "{\"seen\": true}", "/microsoft-graph/probe"));

    struct Case
    {
        const char* method;
        const char* body;
        const char* sent;
    };

    const std::vector<Case> cases {
        { "GET", "ignored", "" },
        { "PUT", "", "" },
        { "put", "ignored", "" },
        { "PUT", "content", "content" },
        { "PATCH", "patch", "patch" },
        { "POST", "post", "post" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.method) + " " + c.body);
        session.forgetRequests();
        const auto answer = request (probeUrl(), c.method, {}, bytesOf (c.body));
        EXPECT_TRUE (answer.ok);
        EXPECT_EQ (answer.status, 200);
        EXPECT_TRUE ((bool) answer.json["seen"]);

        const auto sent = session.graphRequests();
        ASSERT_EQ (sent.size(), 1u);
        EXPECT_EQ (sent[0].method, c.method);
        EXPECT_EQ (sent[0].bodyText(), c.sent);
        EXPECT_EQ (sent[0].header ("Authorization"), "Bearer " + tokens.accessToken);
    }
}

TEST_F (OneDriveRequests, CallersAuthorizationIsReplacedInItsPlace)
{
    const auto tokens = session.signIn();
    session.script (ScriptedAnswer::text (204, "", "/microsoft-graph/probe"));

    juce::StringPairArray headers;
    headers.set ("X-First", "1");
    headers.set ("authorization", "Bearer stolen");
    headers.set ("X-Last", "2");

    const auto answer = request (probeUrl(), "GET", headers);
    EXPECT_TRUE (answer.ok);
    EXPECT_EQ (answer.status, 204);
    EXPECT_TRUE (answer.json.isVoid()) << "an empty answer is no JSON";

    const auto sent = session.graphRequests();
    ASSERT_EQ (sent.size(), 1u);
    const juce::StringArray expected { "X-First: 1", "authorization: Bearer " + tokens.accessToken, "X-Last: 2" };
    EXPECT_EQ (sent[0].headerLinesWithout ({ "Host", "User-Agent", "Accept" }), expected);
}

TEST_F (OneDriveRequests, RenewalHappensOnceAndOnlyForALocallyExpiredToken)
{
    // No tokens at all: nothing is sent.
    auto answer = request (probeUrl());
    EXPECT_FALSE (answer.ok);
    EXPECT_EQ (answer.status, 401);
    EXPECT_EQ (answer.text, "No refresh token available.");
    EXPECT_TRUE (session.services.getServer().getRequests().empty());

    // An expired token is renewed, then the request goes with the new bearer.
    session.storeExpired();
    session.script (ScriptedAnswer::text (200, "{}", "/microsoft-graph/probe"));
    answer = request (probeUrl());
    EXPECT_TRUE (answer.ok);
    ASSERT_EQ (session.tokenRequests().size(), 1u);
    const auto sent = session.graphRequests();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].header ("Authorization"), "Bearer " + session.tokenStore().load().accessToken);
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::Authenticated);

    // A renewal that yields an empty token ends the request: one refresh per request.
    session.storeExpired();
    session.forgetRequests();
    session.script (ScriptedAnswer::text (200, "{\"access_token\": \"\"}", "/microsoft-login/").once());
    answer = request (probeUrl());
    EXPECT_FALSE (answer.ok);
    EXPECT_EQ (answer.status, 401);
    EXPECT_EQ (answer.text, "The refreshed access token is not valid.");
    EXPECT_EQ (session.tokenRequests().size(), 1u);
    EXPECT_TRUE (session.graphRequests().empty());

    // A refused renewal reaches the caller as 401 and leaves the state alone.
    session.storeExpired();
    session.forgetRequests();
    session.script (ScriptedAnswer::text (400, "{\"error\": \"invalid_grant\"}", "/microsoft-login/").once());
    answer = request (probeUrl());
    EXPECT_EQ (answer.status, 401);
    EXPECT_EQ (answer.text, "Refresh token failed. Status: 400, Response: {\"error\": \"invalid_grant\"}");
    EXPECT_EQ (session.provider->getAuthStatus(), AuthStatus::NotAuthenticated);
    EXPECT_TRUE (session.graphRequests().empty());

    // The service's own 401 for a token that is valid here is delivered as it is.
    session.signIn();
    session.forgetRequests();
    answer = request (session.graphUrl ("missing.bin"));
    EXPECT_EQ (answer.status, 404);
    session.services.revoke (session.tokenStore().load().accessToken);
    answer = request (session.graphUrl ("missing.bin"));
    EXPECT_FALSE (answer.ok);
    EXPECT_EQ (answer.status, 401);
    EXPECT_EQ (answer.json["error"]["code"].toString(), "InvalidAuthenticationToken");
    EXPECT_TRUE (session.tokenRequests().empty());
}

TEST_F (OneDriveRequests, BearerGoesOnlyToTheConfiguredGraphBase)
{
    session.signIn();
    LoopbackServer elsewhere;
    ASSERT_TRUE (elsewhere.isRunning());
    const auto foreign = elsewhere.getBaseUrl() + "/microsoft-graph/probe";

    session.script (ScriptedAnswer::redirect (302, foreign, "/microsoft-graph/away"));
    session.script (ScriptedAnswer::redirect (307, "/microsoft-graph/probe", "/microsoft-graph/moved"));
    session.script (ScriptedAnswer::text (200, "{}", "/microsoft-graph/probe"));

    auto answer = request (probeUrl ("away"));
    EXPECT_FALSE (answer.ok);
    EXPECT_EQ (answer.status, 0);
    EXPECT_EQ (answer.text, "Network error: Stream creation failed.");

    for (const auto& url : { foreign, session.endpoints.microsoftLoginBase + "/probe", session.endpoints.microsoftGraphBase + "x/probe" })
    {
        SCOPED_TRACE (url);
        answer = request (url);
        EXPECT_EQ (answer.status, 0);
        EXPECT_EQ (answer.text, "Request refused: the address is not on the configured Graph base.");
    }

    EXPECT_TRUE (request (probeUrl ("moved")).ok) << "a redirect on the same origin is followed";
    EXPECT_TRUE (elsewhere.getRequests().empty());
    EXPECT_TRUE (session.requestsTo ("/microsoft-login/").empty());

    // No connection at all.
    auto closed = session.endpoints;
    closed.microsoftGraphBase = OneDriveSession::closedBase() + "/microsoft-graph";
    session.provider = session.makeProvider (closed);
    answer = request (closed.microsoftGraphBase + "/probe");
    EXPECT_EQ (answer.status, 0);
    EXPECT_EQ (answer.text, "Network error: Stream creation failed.");
}

TEST_F (OneDriveRequests, SignOutDuringARequestStillDeliversIt)
{
    session.signIn();
    session.script (ScriptedAnswer::text (200, "{}", "/microsoft-graph/probe"));

    Answers answers;
    session.provider->makeApiRequest (probeUrl(), "GET", {}, {}, answers.api());
    session.provider->signOut();
    ASSERT_TRUE (session.settle (answers));

    EXPECT_TRUE (answers->ok);
    EXPECT_EQ (session.graphRequests().size(), 1u);
}

TEST_F (OneDriveRequests, ReleasedProviderGetsNoAnswer)
{
    session.signIn();
    session.holdUploads ({ "held.bin" });

    Answers answers;
    session.provider->makeApiRequest (session.graphUrl ("held.bin:/content"), "PUT",
                                      [] { juce::StringPairArray h; h.set ("Content-Type", "application/octet-stream"); return h; }(),
                                      bytesOf ("x"), answers.api());

    // The request has reached the service and waits there while the owner lets go.
    ASSERT_TRUE (session.pumpUntil ([&] { return session.graphRequests().size() == 1; }));
    const std::weak_ptr<OrvoOneDriveProvider> watched = session.provider;
    session.provider.reset();
    EXPECT_FALSE (watched.expired()) << "the running request keeps the provider";
    session.holdUploads ({});

    ASSERT_TRUE (session.pumpUntil ([&] { return watched.expired() && answers.allReleased(); }));
    EXPECT_EQ (answers->calls, 0);
}
}
