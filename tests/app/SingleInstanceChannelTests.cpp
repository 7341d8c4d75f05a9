#include "app/SingleInstanceChannel.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

namespace
{
class TempFolder
{
public:
    TempFolder() : root (juce::File::createTempFile ("velt-instance"))
    {
        root.createDirectory();
    }

    ~TempFolder() { root.deleteRecursively(); }

    juce::File root;
};

struct Received
{
    std::mutex lock;
    std::condition_variable changed;
    juce::StringArray lines;

    void add (const juce::String& line)
    {
        std::lock_guard<std::mutex> guard (lock);
        lines.add (line);
        changed.notify_all();
    }

    bool waitFor (int count, int milliseconds = 5000)
    {
        std::unique_lock<std::mutex> guard (lock);
        return changed.wait_for (guard, std::chrono::milliseconds (milliseconds), [&] { return lines.size() >= count; });
    }
};

TEST (SingleInstanceChannel, ForwardsACommandLineToTheListener)
{
    TempFolder temp;
    const auto folder = temp.root.getChildFile ("run");
    Received received;

    SingleInstanceChannel running (folder);
    ASSERT_TRUE (running.startListening ([&] (const juce::String& line) { received.add (line); }));

    struct stat info {};
    ASSERT_EQ (::stat (folder.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u);

    SingleInstanceChannel launch (folder);
    EXPECT_TRUE (launch.sendToRunningInstance ("/home/someone/My Patch.veltprog"));
    ASSERT_TRUE (received.waitFor (1));
    EXPECT_EQ (received.lines[0], "/home/someone/My Patch.veltprog");
}

TEST (SingleInstanceChannel, OnlyOneInstancePerFolderIsPrimary)
{
    TempFolder temp;
    const auto folder = temp.root.getChildFile ("run");

    auto first = std::make_unique<SingleInstanceChannel> (folder);
    EXPECT_TRUE (first->tryBecomePrimary());

    SingleInstanceChannel second (folder);
    EXPECT_FALSE (second.tryBecomePrimary());

    first.reset();
    SingleInstanceChannel third (folder);
    EXPECT_TRUE (third.tryBecomePrimary()) << "the lock ends with its instance";
}

TEST (SingleInstanceChannel, NothingListeningMeansNotSent)
{
    TempFolder temp;
    SingleInstanceChannel launch (temp.root.getChildFile ("nobody"));
    EXPECT_FALSE (launch.sendToRunningInstance ("x"));
}

TEST (SingleInstanceChannel, RefusesAPeerOfAnotherUser)
{
    TempFolder temp;
    const auto folder = temp.root.getChildFile ("run");
    Received received;

    // The listener trusts a user other than the one the launch runs as.
    SingleInstanceChannel running (folder, ::geteuid() + 1);
    ASSERT_TRUE (running.startListening ([&] (const juce::String& line) { received.add (line); }));

    SingleInstanceChannel launch (folder);
    launch.sendToRunningInstance ("/tmp/patch.veltprog");
    EXPECT_FALSE (received.waitFor (1, 300));
}

TEST (SingleInstanceChannel, AnotherUserCannotReachTheSocket)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a peer as another user";

    TempFolder temp;
    ::chmod (temp.root.getFullPathName().toRawUTF8(), 0755);
    const auto folder = temp.root.getChildFile ("run");
    Received received;
    SingleInstanceChannel running (folder);
    ASSERT_TRUE (running.startListening ([&] (const juce::String& line) { received.add (line); }));

    const auto socketPath = running.getSocketFile().getFullPathName().toStdString();
    const pid_t child = ::fork();

    if (child == 0)
    {
        if (::setgid (65534) != 0 || ::setuid (65534) != 0)
            ::_exit (2);

        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf (address.sun_path, sizeof (address.sun_path), "%s", socketPath.c_str());
        const bool connected = ::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
        ::_exit (connected ? 1 : 0);
    }

    int status = 0;
    ::waitpid (child, &status, 0);
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 0) << "another user connected to the instance socket";
    EXPECT_FALSE (received.waitFor (1, 300));
}

TEST (SingleInstanceChannel, RefusesAFolderOthersCanOpen)
{
    TempFolder temp;
    const auto folder = temp.root.getChildFile ("shared");
    folder.createDirectory();
    ::chmod (folder.getFullPathName().toRawUTF8(), 0777);

    SingleInstanceChannel running (folder);
    EXPECT_FALSE (running.startListening ([] (const juce::String&) {}));
}

TEST (SingleInstanceChannel, ForwardedCommandLines)
{
    TempFolder temp;
    const auto withBlanks = temp.root.getChildFile ("My Patches").getChildFile ("Warm Lead.veltprog");
    withBlanks.create();
    const auto other = temp.root.getChildFile ("b.veltprog");
    other.create();

    const auto quoted = "\"" + withBlanks.getFullPathName() + "\"";
    EXPECT_EQ (SingleInstanceChannel::makeForwardable (quoted, temp.root), withBlanks.getFullPathName());
    EXPECT_EQ (SingleInstanceChannel::makeForwardable ("\"b.veltprog\"", temp.root), other.getFullPathName());
    EXPECT_EQ (SingleInstanceChannel::makeForwardable ("", temp.root), "");

    struct Case { juce::String commandLine; juce::File expected; };
    const Case cases[] = {
        { quoted, withBlanks },
        { "  " + other.getFullPathName() + "  ", other },
        { "\"" + withBlanks.getFullPathName() + "\" \"" + other.getFullPathName() + "\"", {} },
        { temp.root.getFullPathName(), {} },
        { temp.root.getChildFile ("missing.veltprog").getFullPathName(), {} },
        { "", {} },
        { "relative.veltprog", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SingleInstanceChannel::findForwardedFile (c.commandLine), c.expected) << c.commandLine;
}
}
