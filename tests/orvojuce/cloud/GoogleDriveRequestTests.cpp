#include "GoogleDriveSession.h"

#include <gtest/gtest.h>

namespace
{
using namespace velt::test;

class GoogleDriveRequests : public ::testing::Test
{
protected:
    juce::String probeUrl (const juce::String& name = "probe") const
    {
        return session.endpoints.googleDriveBase + "/" + name;
    }

    Answer request (const juce::String& url, const juce::String& method = "GET", const juce::StringPairArray& headers = {},
                    const juce::MemoryBlock& body = {})
    {
        return session.answerOf ([&] (Answers& answers) { session.provider->makeApiRequest (url, method, headers, body, answers.result()); });
    }

    void script (const ScriptedAnswer& answer)
    {
        ASSERT_TRUE (session.services.getServer().script (answer));
    }

    GoogleDriveSession session;
};

TEST_F (GoogleDriveRequests, BodyGoesOnlyWithPostAndPatchAndTheBearerReplacesTheCallersField)
{
    const auto tokens = session.signIn();
    script (ScriptedAnswer::text (200, "{\"seen\": true}", "/google-drive/probe"));
    juce::StringPairArray headers;
    headers.set ("authorization", "Bearer someone-else");
    headers.set ("X-Trace", "7");

    const juce::MemoryBlock binary ("\r\n--\0x\xff", 7);
    const struct { const char* method; juce::MemoryBlock body; juce::MemoryBlock sent; } cases[] = {
        { "GET", bytesOf ("abc"), {} },
        { "DELETE", bytesOf ("abc"), {} },
        { "POST", bytesOf ("abc"), bytesOf ("abc") },
        { "PATCH", {}, {} },
        { "PATCH", binary, binary },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.method);
        session.forgetRequests();

        const auto answer = request (probeUrl(), c.method, headers, c.body);
        EXPECT_TRUE (answer.ok);
        EXPECT_EQ (answer.text, "{\"seen\": true}");

        const auto sent = session.driveRequests();
        ASSERT_EQ (sent.size(), 1u);
        EXPECT_EQ (sent[0].method, c.method);
        EXPECT_TRUE (sameBytes (sent[0].body, c.sent));
        EXPECT_EQ (sent[0].headerLinesWithout ({ "Host", "User-Agent", "Accept", "Accept-Encoding", "Content-Length", "Content-Type", "Expect" }),
                   juce::StringArray (juce::String ("authorization: Bearer " + tokens.accessToken), juce::String ("X-Trace: 7")));
    }
}

TEST_F (GoogleDriveRequests, ErrorStatusesReachTheCallerAsAnswers)
{
    const auto tokens = session.signIn();
    const juce::String notFound ("{\"error\": {\"code\": 404, \"message\": \"File not found.\"}}");
    script (ScriptedAnswer::text (404, notFound, "/google-drive/probe"));

    auto answer = request (probeUrl());
    EXPECT_TRUE (answer.ok);
    EXPECT_EQ (answer.text, notFound);

    // The service no longer takes a token that is valid here: its 401 is delivered, nothing renewed.
    session.services.expire (tokens.accessToken);
    answer = request (probeUrl ("drive/v3/files?q=%27root%27%20in%20parents&fields=files(id)"));
    EXPECT_TRUE (answer.ok);
    EXPECT_TRUE (answer.text.contains ("UNAUTHENTICATED"));
    EXPECT_TRUE (session.tokenRequests().empty());
}

TEST_F (GoogleDriveRequests, ExpiredTokensAreRenewedOnceAtMost)
{
    // A good refresh: the request then carries the new token.
    session.storeExpired();
    script (ScriptedAnswer::text (200, "{}", "/google-drive/probe"));
    auto answer = request (probeUrl());
    EXPECT_TRUE (answer.ok);
    ASSERT_EQ (session.driveRequests().size(), 1u);
    EXPECT_EQ (session.driveRequests()[0].header ("Authorization"), "Bearer " + session.tokenStore().load().accessToken);

    // A refresh whose token is expired at once ends the request after one refresh.
    session.forgetRequests();
    session.storeExpired();
    script (ScriptedAnswer::text (200, "{\"access_token\": \"at-short\", \"expires_in\": 50}", "/google-oauth/token"));
    answer = request (probeUrl());
    EXPECT_FALSE (answer.ok);
    EXPECT_EQ (answer.text, "Authentication required.");
    EXPECT_EQ (session.tokenRequests().size(), 1u);
    EXPECT_TRUE (session.driveRequests().empty());

    // An unreachable token service is an authentication failure, not a connection failure.
    session.forgetRequests();
    session.storeExpired();
    auto unreachable = session.endpoints;
    unreachable.googleOAuthBase = GoogleDriveSession::closedBase();
    session.provider = session.makeProvider (unreachable);
    answer = request (probeUrl());
    EXPECT_FALSE (answer.ok);
    EXPECT_EQ (answer.text, "Authentication required.");

    // The blocking form never renews: 401 and nothing sent, though a refresh token is held.
    session.storeExpired();
    session.forgetRequests();
    int status = -1;
    const auto value = session.provider->makeApiRequestBlocking (probeUrl(), "GET", {}, {}, status);
    EXPECT_EQ (status, 401);
    EXPECT_EQ (value.toString(), "Authentication required.");
    EXPECT_TRUE (session.requestsTo ("/").empty());
}

TEST_F (GoogleDriveRequests, BlockingRequestGivesStatusAndParsedAnswer)
{
    session.signIn();
    script (ScriptedAnswer::text (502, "<html>Bad Gateway</html>", "/google-drive/gateway"));

    int status = -1;
    auto value = session.provider->makeApiRequestBlocking (
        probeUrl ("drive/v3/files?q=%27root%27%20in%20parents%20and%20trashed%20%3D%20false&fields=files(id)"), "GET", {}, {}, status);
    EXPECT_EQ (status, 200);
    EXPECT_TRUE (value["files"].isArray());

    value = session.provider->makeApiRequestBlocking (probeUrl ("gateway"), "GET", {}, {}, status);
    EXPECT_EQ (status, 502);
    EXPECT_TRUE (value.isVoid());

    auto closed = session.endpoints;
    closed.googleDriveBase = GoogleDriveSession::closedBase() + "/google-drive";
    session.provider = session.makeProvider (closed);
    value = session.provider->makeApiRequestBlocking (closed.googleDriveBase + "/probe", "GET", {}, {}, status);
    EXPECT_EQ (status, 0);
    EXPECT_EQ (value.toString(), "Failed to connect to server.");
    EXPECT_EQ (request (closed.googleDriveBase + "/probe").text, "Failed to connect to server.");
}

TEST_F (GoogleDriveRequests, BearerGoesOnlyToTheConfiguredDriveBase)
{
    session.signIn();
    LoopbackServer elsewhere;
    ASSERT_TRUE (elsewhere.isRunning());
    const auto foreign = elsewhere.getBaseUrl() + "/google-drive/probe";

    // A redirect to another port is not followed; a redirect on the same origin is.
    script (ScriptedAnswer::redirect (302, foreign, "/google-drive/away"));
    script (ScriptedAnswer::redirect (307, "/google-drive/probe", "/google-drive/moved"));
    script (ScriptedAnswer::text (200, "{}", "/google-drive/probe"));
    script (ScriptedAnswer::redirect (302, foreign, "/google-drive/drive/v3/files/item-x"));

    auto answer = request (probeUrl ("away"));
    EXPECT_FALSE (answer.ok);
    EXPECT_EQ (answer.text, "Failed to connect to server.");

    int status = -1;
    session.provider->makeApiRequestBlocking (probeUrl ("away"), "GET", {}, {}, status);
    EXPECT_EQ (status, 0);

    Answers download;
    session.provider->downloadFile ("item-x", download.data());
    ASSERT_TRUE (session.settle (download));
    EXPECT_FALSE (download->ok);
    EXPECT_EQ (download->text, "Failed to create download stream.");

    // An address off the Drive base is refused before anything is sent.
    EXPECT_EQ (request (foreign).text, "Failed to connect to server.");
    EXPECT_EQ (request (session.endpoints.googleOAuthBase + "/token").text, "Failed to connect to server.");

    answer = request (probeUrl ("moved"));
    EXPECT_TRUE (answer.ok);
    const auto followed = session.requestsTo ("/google-drive/probe");
    ASSERT_EQ (followed.size(), 1u);
    EXPECT_TRUE (followed[0].header ("Authorization").startsWith ("Bearer at-google-"));

    EXPECT_TRUE (elsewhere.getRequests().empty());
    EXPECT_TRUE (session.tokenRequests().empty());

    // No configured base: the setting is named, nothing is sent.
    auto unset = session.endpoints;
    unset.googleDriveBase.clear();
    session.provider = session.makeProvider (unset);
    session.signIn();
    EXPECT_EQ (request (probeUrl()).text, "The cloud setting \"googleDriveBase\" is not set.");
}
}
