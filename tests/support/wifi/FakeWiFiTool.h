#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace velt::test
{
/** Puts the fake sudo and nmcli of tests/support/wifi/fakes first on PATH for the
    life of the object, with a fixture folder they answer from and record into. */
class FakeWiFiTool
{
public:
    FakeWiFiTool();
    ~FakeWiFiTool();

    /** What a command answers: "rescan", "list", "down", "connect" or "active". */
    void answer (const juce::String& command, const juce::String& output, int exitCode = 0,
                 const juce::String& errorOutput = {});

    /** The command starts a helper process and waits until it is ended. */
    void hang (const juce::String& command);

    /** True once the hanging command has started its helper. */
    bool isHanging (const juce::String& command) const;

    /** True when the hanging command itself has been ended and reaped. */
    bool hangingCommandEnded (const juce::String& command) const;

    /** True once the hanging command and its helper have both been ended; the helper
        is not a child of this process, so its end is waited for a moment. */
    bool hangingGroupEnded (const juce::String& command) const;

    /** The next start of sudo after a rescan fails, as for a program that cannot run. */
    void failToStartAfterRescan();

    /** Leaves no sudo on PATH at all. */
    void removeSudo();

    /** Each recorded call's arguments, sudo's own first. */
    std::vector<juce::StringArray> calls() const;

    /** What the call numbered from 0 read as its password, or null when it read none. */
    juce::String passwordRead (size_t call, bool& wasRead) const;

    void clearCalls();

private:
    juce::TemporaryFile folder;
    juce::File root, bin;
    juce::String oldPath;
};

/** True when no process with that id runs (gone or a zombie). */
bool processEnded (int pid);
}
