#include "tests/support/net/LoopbackServer.h"

#include <gtest/gtest.h>

using velt::test::LoopbackServer;
using velt::test::ScriptedAnswer;

namespace
{
/** Sends raw bytes to the server and reads until the peer closes or timeoutMs passes. */
struct RawConnection
{
    explicit RawConnection (int port) { connected = socket.connect ("127.0.0.1", port, 3000); }

    void send (const juce::String& text) { socket.write (text.toRawUTF8(), (int) text.getNumBytesAsUTF8()); }

    juce::String readUntil (const juce::String& marker, int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! received.contains (marker) && juce::Time::getMillisecondCounter() < deadline)
        {
            if (socket.waitUntilReady (true, 50) != 1)
                continue;

            char buffer[4096];
            const auto n = socket.read (buffer, sizeof (buffer), false);

            if (n <= 0)
                break;

            received += juce::String::fromUTF8 (buffer, n);
        }

        return received;
    }

    juce::StreamingSocket socket;
    bool connected = false;
    juce::String received;
};

bool waitForExit (LoopbackServer& server, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs && ! server.hasExited(); waited += 20)
        juce::Thread::sleep (20);

    return server.hasExited();
}
} // namespace

TEST (LoopbackServer, AnswersExpectContinueBeforeTheBodyIsSent)
{
    LoopbackServer server;
    ASSERT_TRUE (server.isRunning());
    server.script (ScriptedAnswer::text (201, "stored"));

    RawConnection connection (server.getPort());
    ASSERT_TRUE (connection.connected);
    connection.send ("POST /upload HTTP/1.1\r\nHost: x\r\nfile-uuid: u\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\n");
    EXPECT_TRUE (connection.readUntil ("\r\n\r\n", 3000).startsWith ("HTTP/1.1 100 Continue\r\n"));

    connection.send ("data");
    const auto answer = connection.readUntil ("stored", 3000);
    EXPECT_TRUE (answer.contains ("HTTP/1.1 201")) << answer;
    EXPECT_TRUE (answer.contains ("Content-Length: 6")) << answer;

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_TRUE (requests[0].continueSent);
    EXPECT_EQ (requests[0].bodyText(), "data");
    EXPECT_EQ (requests[0].header ("file-uuid"), "u");
}

TEST (LoopbackServer, ServesScriptedAnswersByMethodPathAndCount)
{
    LoopbackServer server;
    ASSERT_TRUE (server.isRunning());
    server.script ({ ScriptedAnswer::text (500, "first", "/a").onlyFor ("POST").once(),
                     ScriptedAnswer::text (200, "then", "/a") });

    auto ask = [&server] (const juce::String& request)
    {
        RawConnection connection (server.getPort());
        connection.send (request);
        return connection.readUntil ("\r\n\r\n", 3000).upToFirstOccurrenceOf ("\r\n", false, false);
    };

    EXPECT_EQ (ask ("GET /a/b HTTP/1.1\r\nHost: x\r\n\r\n"), "HTTP/1.1 200 OK");
    EXPECT_EQ (ask ("POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n"), "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ (ask ("POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n"), "HTTP/1.1 200 OK");
    EXPECT_EQ (ask ("GET /other HTTP/1.1\r\nHost: x\r\n\r\n"), "HTTP/1.1 404 Not Found");
    EXPECT_EQ (server.getRequests().size(), 4u);

    EXPECT_TRUE (server.reset());
    EXPECT_TRUE (server.getRequests().empty());
    EXPECT_EQ (ask ("GET /a HTTP/1.1\r\nHost: x\r\n\r\n"), "HTTP/1.1 404 Not Found");
}

TEST (LoopbackServer, StopsByCommandWhenItsParentGoesAndWhenIdle)
{
    LoopbackServer byCommand;
    ASSERT_TRUE (byCommand.isRunning());
    byCommand.stop();
    EXPECT_TRUE (byCommand.hasExited());

    LoopbackServer orphaned;
    ASSERT_TRUE (orphaned.isRunning());
    orphaned.closeCommandPipe();
    EXPECT_TRUE (waitForExit (orphaned, 5000));

    LoopbackServer idle (LoopbackServer::getFrameworkFolder().getChildFile ("loopback_server.py"), { "--idle-timeout", "0.5" });
    ASSERT_TRUE (idle.isRunning());
    EXPECT_TRUE (waitForExit (idle, 5000));
    EXPECT_FALSE (RawConnection (idle.getPort()).connected);
}
