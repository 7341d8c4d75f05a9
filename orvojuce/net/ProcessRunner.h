#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace orvojuce
{

/** Runs command-line tools from an argument vector, never through a shell.

    Usage:
    @code
        orvojuce::ProcessRequest request;
        request.arguments = { "sudo", "-n", "nmcli", "--ask", "device", "wifi", "connect", ssid };
        request.input = password + "\n";      // written to the tool's standard input, then closed
        request.timeoutMs = 30000;
        request.cancel = &cancelFlag;          // set from any thread to stop the tool early

        const auto result = orvojuce::ProcessRunner::run (request);

        if (! result.started)              ... result.error says why (for example the tool is missing)
        else if (result.timedOut)          ... the limit passed; the tool and all it started were ended
        else if (result.cancelled)         ... the flag was set; likewise ended
        else                               ... result.exitCode, result.output, result.errorOutput
    @endcode

    Every argument reaches the program as one argv entry exactly as given (blanks, quotes and
    empty texts included), so outside text can never turn into options of a shell. The tool
    runs as the leader of its own process group; a time-out or cancel sends SIGTERM to the whole
    group, then SIGKILL 200 ms later, so helpers it started (sudo's child, a script's
    pipeline) end with it. Standard input is /dev/null unless input is given.
*/
struct ProcessRequest
{
    /** argv[0] is the program, found on PATH when it holds no "/". */
    juce::StringArray arguments;

    /** Bytes written to the program's standard input, which is closed afterwards. */
    juce::MemoryBlock input;

    /** Entries "NAME" -> "value" that replace or add to the inherited environment. */
    juce::StringPairArray environment;

    /** Time limit for the whole run; 0 or less waits without limit. */
    int timeoutMs = 10000;

    /** Polled about every 20 ms while the program runs; may be null. */
    const std::atomic<bool>* cancel = nullptr;

    /** Standard error joins standard output in the order both were written; errorOutput
        then stays empty. */
    bool mergeErrorIntoOutput = false;
};

struct ProcessResult
{
    /** False when the program could not be started (not found, not executable). */
    bool started = false;

    /** The exit code; 128 + signal number when a signal ended it; -1 when it never ended
        normally (not started, or ended by the runner). */
    int exitCode = -1;

    juce::String output;
    juce::String errorOutput;
    bool timedOut = false;
    bool cancelled = false;

    /** Why the program did not start; empty otherwise. */
    juce::String error;

    /** Started, ran to its end by itself and returned 0. */
    bool succeeded() const noexcept { return started && ! timedOut && ! cancelled && exitCode == 0; }
};

struct ProcessRunner
{
    /** Runs the program to its end (or the time limit, or cancel) and collects what it wrote,
        read as UTF-8. Blocks the calling thread; call it off the message thread for tools that
        can take long. When the program has ended but something it started still holds its
        output open, that rest of the group gets 500 ms and is then ended. */
    static ProcessResult run (const ProcessRequest& request);

    /** Starts a program that is meant to outlive the call (a browser opener, for example) with
        all three standard streams on /dev/null, in its own process group, and returns at once.
        Its end is reaped in the background. False, with the reason in error, when it cannot start. */
    static bool launchDetached (const juce::StringArray& arguments, juce::String& error);
};

} // namespace orvojuce
