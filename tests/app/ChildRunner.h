#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

namespace velt::test
{
/** Runs a program in its own process group with a chosen environment; output goes to a file. */
class ChildRunner
{
public:
    ChildRunner() = default;
    ~ChildRunner();

    ChildRunner (const ChildRunner&) = delete;
    ChildRunner& operator= (const ChildRunner&) = delete;

    /** Starts program with arguments; environment entries "NAME=value" replace inherited ones. */
    bool start (const juce::String& program, const juce::StringArray& arguments,
                const juce::StringPairArray& environment, const juce::File& outputFile);

    /** Waits for the process to end; true with its exit code when it ended in time. */
    bool waitForExit (int timeoutMs, int& exitCode);

    bool isRunning();
    void sendSignal (int signal);
    void kill();

private:
    pid_t pid = -1;
};

/** Runs a command (no shell) and returns what it printed, waiting at most ten seconds. */
juce::String runCommand (const juce::StringArray& command);

/** Polls condition every 50 ms until it holds or timeoutMs pass. */
bool waitUntil (const std::function<bool()>& condition, int timeoutMs);
}
