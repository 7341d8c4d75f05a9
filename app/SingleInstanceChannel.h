#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <sys/types.h>
#include <unistd.h>

/** Hands a later launch's command line to the running instance of the same user.

    The running instance listens on a Unix-domain socket inside a folder that only
    its user can open, and accepts a connection only when the peer's credentials
    name the same user. A later launch connects, sends its command line (with a
    relative path made absolute against its own working folder) and ends.
*/
class SingleInstanceChannel
{
public:
    using CommandLineCallback = std::function<void (const juce::String&)>;

    /** folder: where the socket lives; created with mode 0700 when missing. */
    explicit SingleInstanceChannel (juce::File folder, uid_t allowedUser = ::geteuid());
    ~SingleInstanceChannel();

    SingleInstanceChannel (const SingleInstanceChannel&) = delete;
    SingleInstanceChannel& operator= (const SingleInstanceChannel&) = delete;

    /** The per-user folder: $XDG_RUNTIME_DIR/VELT3 when set, else /tmp/VELT3-<uid>. */
    static juce::File getDefaultFolder();

    /** Takes the per-user instance lock in the folder; true for the first running instance
        (and when the folder is unsafe, so that the program still starts). */
    bool tryBecomePrimary();

    /** Starts listening; every received command line goes to callback on the listener thread.
        Returns false when the folder is unsafe or the socket cannot be bound. */
    bool startListening (CommandLineCallback callback);

    /** Sends commandLine to a listening instance; false when none answers. */
    bool sendToRunningInstance (const juce::String& commandLine) const;

    /** The command line as a launch sends it: quotes to blanks, trimmed, a relative path made absolute. */
    static juce::String makeForwardable (const juce::String& commandLine, const juce::File& workingFolder);

    /** The existing file a forwarded command line names (quotes to blanks, trimmed), or an empty file. */
    static juce::File findForwardedFile (const juce::String& commandLine);

    juce::File getSocketFile() const { return folder.getChildFile ("instance.sock"); }

private:
    bool prepareFolder() const;
    void listen();

    juce::File folder;
    uid_t allowedUser;
    CommandLineCallback onCommandLine;
    int listenFd = -1;
    int lockFd = -1;
    int wakePipe[2] { -1, -1 };
    std::unique_ptr<std::thread> listener;
};
