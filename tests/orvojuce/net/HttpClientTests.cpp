#include "orvojuce/net/HttpClient.h"
#include "tests/support/net/LoopbackServer.h"

#include <gtest/gtest.h>

#include <thread>

using orvojuce::HttpClient;
using orvojuce::HttpRequest;
using velt::test::LoopbackServer;
using velt::test::ScriptedAnswer;

namespace
{
class HttpClientTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (server.isRunning()); }

    HttpRequest request (const juce::String& path, const juce::String& method = "GET") const
    {
        HttpRequest r;
        r.url = server.getBaseUrl() + path;
        r.method = method;
        r.timeoutMs = 2000;
        return r;
    }

    static juce::MemoryBlock bytes (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    static double elapsedMs (double since) { return juce::Time::getMillisecondCounterHiRes() - since; }

    LoopbackServer server;
    HttpClient client;
};

/** The fields curl adds itself; everything else in a recorded request is the caller's. */
const juce::StringArray curlFields { "Host", "User-Agent", "Accept", "Content-Length", "Expect" };
} // namespace

TEST_F (HttpClientTest, SendsTheHeadersInOrderAndReturnsTheAnswer)
{
    server.script (ScriptedAnswer::text (200, "{\"a\": 1}").header ("X-Answer", "yes"));

    auto r = request ("/patches?x=a+b%2Fc");
    r.headers = { { "Content-Type", "application/json" }, { "Authorization", "Bearer demo-stub-value" },
                  { "comment", "" }, { "file-name", "abc.veltprog" } };
    const auto response = client.send (r);

    EXPECT_TRUE (response.answered);
    EXPECT_TRUE (response.ok);
    EXPECT_EQ (response.status, 200);
    EXPECT_EQ (response.getBodyText(), "{\"a\": 1}");
    EXPECT_EQ (response.headers["x-answer"], "yes");

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].requestLine, "GET /patches?x=a+b%2Fc HTTP/1.1");
    EXPECT_EQ (requests[0].headerLinesWithout (curlFields),
               juce::StringArray ({ "Content-Type: application/json", "Authorization: Bearer demo-stub-value",
                                    "comment: ", "file-name: abc.veltprog" }));
    EXPECT_EQ (requests[0].body.getSize(), 0u);
}

TEST_F (HttpClientTest, SendsBodiesByteForByteWithAnyMethod)
{
    server.script (ScriptedAnswer::text (200, "done"));

    // Over a megabyte, so that curl may ask for "100 Continue" first; CR LF, NUL and
    // boundary-like bytes in it.
    juce::MemoryOutputStream pieces;
    for (int i = 0; i < 200000; ++i)
        pieces.write ("\r\n\0--x\xff", 6 + (size_t) (i % 2));
    const auto binary = pieces.getMemoryBlock();

    for (const auto* method : { "POST", "DELETE", "PUT" })
    {
        auto r = request ("/upload", method);
        r.headers = { { "Content-Type", "application/xml" } };
        r.body = binary;
        EXPECT_TRUE (client.send (r).ok) << method;
    }

    auto small = request ("/delete/abc", "DELETE");
    small.headers = { { "Content-Type", "application/json" }, { "Expect", "100-continue" } };
    small.body = bytes ("{\"tripKey\": \"k\"}");
    EXPECT_TRUE (client.send (small).ok);

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 4u);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (requests[(size_t) i].body, binary) << requests[(size_t) i].method;
        EXPECT_EQ (requests[(size_t) i].header ("Content-Type"), "application/xml");
    }

    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[1].method, "DELETE");
    EXPECT_EQ (requests[3].requestLine, "DELETE /delete/abc HTTP/1.1");
    EXPECT_EQ (requests[3].bodyText(), "{\"tripKey\": \"k\"}");
    EXPECT_TRUE (requests[3].continueSent);
}

TEST_F (HttpClientTest, OnlyA2xxAnswerIsOkAndBrokenAnswersAreNotAnswers)
{
    using Action = ScriptedAnswer::Action;
    server.script ({ ScriptedAnswer::text (404, "<html>not here</html>", "/missing"),
                     ScriptedAnswer::text (204, "", "/empty"),
                     ScriptedAnswer::withAction (Action::close, "/close"),
                     [] { auto a = ScriptedAnswer::text (200, "0123456789abcdef", "/partial"); a.action = Action::partial; return a; }() });

    auto response = client.send (request ("/missing"));
    EXPECT_TRUE (response.answered);
    EXPECT_FALSE (response.ok);
    EXPECT_EQ (response.status, 404);
    EXPECT_EQ (response.getBodyText(), "<html>not here</html>");

    response = client.send (request ("/empty"));
    EXPECT_TRUE (response.ok);
    EXPECT_EQ (response.status, 204);
    EXPECT_EQ (response.body.getSize(), 0u);

    response = client.send (request ("/close"));
    EXPECT_FALSE (response.answered);
    EXPECT_FALSE (response.ok);
    EXPECT_EQ (response.status, 0);

    response = client.send (request ("/partial"));
    EXPECT_FALSE (response.answered);
    EXPECT_FALSE (response.ok);
    EXPECT_FALSE (response.error.isEmpty());
}

TEST_F (HttpClientTest, EndsRequestsThatFindNoServerOrNoAnswer)
{
    auto closedPort = request ("/x");
    {
        LoopbackServer gone;
        closedPort.url = gone.getBaseUrl() + "/x";
    }
    auto response = client.send (closedPort);
    EXPECT_FALSE (response.answered);
    EXPECT_EQ (response.status, 0);

    server.script (ScriptedAnswer::withAction (ScriptedAnswer::Action::noAnswer));
    auto silent = request ("/silent");
    silent.timeoutMs = 1000;
    const auto since = juce::Time::getMillisecondCounterHiRes();
    response = client.send (silent);
    EXPECT_FALSE (response.answered);
    EXPECT_LT (elapsedMs (since), 10000.0);
}

TEST_F (HttpClientTest, CancelEndsTheRequestInProgressAndLaterOnes)
{
    server.script (ScriptedAnswer::withAction (ScriptedAnswer::Action::noAnswer));
    auto silent = request ("/silent");
    silent.timeoutMs = 30000;

    std::thread canceller ([this] { juce::Thread::sleep (300); client.cancel(); });
    const auto since = juce::Time::getMillisecondCounterHiRes();
    const auto response = client.send (silent);
    canceller.join();

    EXPECT_FALSE (response.answered);
    EXPECT_LT (elapsedMs (since), 10000.0);
    EXPECT_TRUE (client.isCancelled());

    server.reset();
    EXPECT_FALSE (client.send (request ("/later")).answered);
    EXPECT_TRUE (server.getRequests().empty());
}

TEST_F (HttpClientTest, FollowsAtMostFiveRedirectsOnTheSameOrigin)
{
    server.script ({ ScriptedAnswer::redirect (301, "/r2", "/r1"),
                     ScriptedAnswer::redirect (302, server.getBaseUrl() + "/r3", "/r2"),
                     ScriptedAnswer::redirect (307, "r4", "/r3"),
                     ScriptedAnswer::redirect (308, "/r5?q=1", "/r4"),
                     ScriptedAnswer::redirect (302, "/final", "/r5"),
                     ScriptedAnswer::text (200, "arrived", "/final") });

    auto r = request ("/r1");
    r.headers = { { "Authorization", "Bearer t" } };
    auto response = client.send (r);
    EXPECT_TRUE (response.ok);
    EXPECT_EQ (response.getBodyText(), "arrived");

    auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 6u);
    EXPECT_EQ (requests[3].target, "/r4");
    EXPECT_EQ (requests[4].target, "/r5?q=1");
    EXPECT_EQ (requests[5].header ("Authorization"), "Bearer t");

    // A sixth redirect is one too many.
    server.reset();
    server.script ({ ScriptedAnswer::redirect (302, "/r2", "/r1"), ScriptedAnswer::redirect (302, "/r3", "/r2"),
                     ScriptedAnswer::redirect (302, "/r4", "/r3"), ScriptedAnswer::redirect (302, "/r5", "/r4"),
                     ScriptedAnswer::redirect (302, "/r6", "/r5"), ScriptedAnswer::redirect (302, "/final", "/r6"),
                     ScriptedAnswer::text (200, "arrived", "/final") });
    response = client.send (request ("/r1"));
    EXPECT_FALSE (response.answered);
    EXPECT_EQ (server.getRequests().size(), 6u);
}

TEST_F (HttpClientTest, RedirectsKeepOrDropTheBodyLikeBrowsers)
{
    server.script ({ ScriptedAnswer::redirect (303, "/see", "/post-303"), ScriptedAnswer::redirect (307, "/again", "/post-307"),
                     ScriptedAnswer::text (200, "ok") });

    for (const auto* path : { "/post-303", "/post-307" })
    {
        auto r = request (path, "POST");
        r.body = bytes ("payload");
        EXPECT_TRUE (client.send (r).ok);
    }

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 4u);
    EXPECT_EQ (requests[1].requestLine, "GET /see HTTP/1.1");
    EXPECT_EQ (requests[1].body.getSize(), 0u);
    EXPECT_EQ (requests[3].requestLine, "POST /again HTTP/1.1");
    EXPECT_EQ (requests[3].bodyText(), "payload");
}

TEST_F (HttpClientTest, SecretsNeverFollowARedirectToAnotherOrigin)
{
    LoopbackServer elsewhere;
    ASSERT_TRUE (elsewhere.isRunning());
    elsewhere.script (ScriptedAnswer::text (200, "[]"));

    const auto otherPort = elsewhere.getBaseUrl() + "/patches";
    const auto otherHost = "http://localhost:" + juce::String (server.getPort()) + "/patches";

    for (const auto& target : { otherPort, otherHost, juce::String ("https://example.org/patches"), juce::String ("//[::1]:1/x") })
    {
        server.reset();
        server.script (ScriptedAnswer::redirect (302, target));

        auto r = request ("/delete/u1", "DELETE");
        r.headers = { { "Authorization", "Bearer demo-stub-value" }, { "trip-key", "my secret" } };
        r.body = bytes ("{\"tripKey\": \"my secret\"}");
        const auto response = client.send (r);

        EXPECT_FALSE (response.answered) << target;
        EXPECT_EQ (response.status, 302) << target;
        EXPECT_EQ (server.getRequests().size(), 1u) << target;
    }

    EXPECT_TRUE (elsewhere.getRequests().empty());
}

TEST_F (HttpClientTest, BareRequestsMayFollowRedirectsToOtherAllowedHosts)
{
    LoopbackServer elsewhere;
    ASSERT_TRUE (elsewhere.isRunning());
    elsewhere.script (ScriptedAnswer::text (200, "moved here"));
    server.script (ScriptedAnswer::redirect (302, elsewhere.getBaseUrl() + "/file?sig=a+b%2Bc", "/away").once());
    server.script (ScriptedAnswer::redirect (302, "http://example.org/file", "/plain").once());

    auto bare = request ("/away");
    bare.followRedirectsToOtherHosts = true;
    const auto response = client.send (bare);
    EXPECT_TRUE (response.ok);
    EXPECT_EQ (response.getBodyText(), "moved here");
    ASSERT_EQ (elsewhere.getRequests().size(), 1u);
    EXPECT_EQ (elsewhere.getRequests()[0].target, "/file?sig=a+b%2Bc");

    // The next address must pass the same check as the first.
    bare.url = server.getBaseUrl() + "/plain";
    EXPECT_FALSE (client.send (bare).answered);

    // Anything of the caller's keeps the request on its own host: refused before sending.
    auto withHeader = bare;
    withHeader.headers = { { "X-Any", "1" } };
    auto withBody = bare;
    withBody.body = bytes ("x");
    EXPECT_FALSE (client.send (withHeader).answered);
    EXPECT_FALSE (client.send (withBody).answered);
    EXPECT_EQ (server.getRequests().size(), 2u);
}

TEST_F (HttpClientTest, RefusesUnsafeRequestsBeforeSendingAnything)
{
    auto plain = request ("/x");
    plain.url = "http://example.org/x";
    EXPECT_FALSE (client.send (plain).answered);

    auto injected = request ("/x");
    injected.headers = { { "comment", "a\r\nAuthorization: Bearer stolen" } };
    EXPECT_FALSE (client.send (injected).answered);

    auto badName = request ("/x");
    badName.headers = { { "bad name", "v" } };
    EXPECT_FALSE (client.send (badName).answered);

    EXPECT_TRUE (server.getRequests().empty());
}

TEST_F (HttpClientTest, RefusesAnswersLongerThanAllowed)
{
    server.script (ScriptedAnswer::text (200, juce::String::repeatedString ("x", 100000)));
    auto r = request ("/big");
    r.maxBodyBytes = 1000;
    const auto response = client.send (r);
    EXPECT_FALSE (response.answered);
    EXPECT_FALSE (response.ok);
}
