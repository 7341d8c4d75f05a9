#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

namespace orvojuce
{

/** One child process started with posix_spawnp from an argument vector (never a shell), as
    the leader of a process group of its own, so that ending it ends everything it started.

    JUCE's ChildProcess cannot serve here on Linux: a program that is missing still "starts",
    empty arguments are dropped and kill() reaches only the direct child.

    Each of the child's standard streams is either a pipe to this object or /dev/null; standard
    error can instead share the output pipe, so both arrive in the order they were written. The
    parent's ends of the pipes are close-on-exec and not inherited by other children. Not
    thread-safe: one thread uses an object at a time.
*/
class SpawnedProcess
{
public:
    struct Options
    {
        /** argv[0] is the program, looked up on PATH when it holds no "/"; every argument is
            passed on as it stands, empty ones included. */
        juce::StringArray arguments;

        /** "NAME=value" entries that replace or add to the inherited environment. */
        juce::StringPairArray environment;

        bool pipeInput = false;
        bool pipeOutput = false;
        bool pipeError = false;

        /** Standard error goes to the output pipe (pipeOutput must be set); pipeError is ignored. */
        bool errorToOutput = false;
    };

    SpawnedProcess() = default;

    /** Ends the process group if the child is still running, then closes the pipes. */
    ~SpawnedProcess();

    /** Starts the child. False, with the reason in error, when it cannot start: an empty
        argument vector, a program that is not found or cannot be executed, no pipes. */
    bool start (const Options& options, juce::String& error);

    pid_t getProcessId() const noexcept { return pid; }

    /** The parent's ends of the pipes, -1 where there is none (or after closing). */
    int getInputFd() const noexcept { return inputFd; }
    int getOutputFd() const noexcept { return outputFd; }
    int getErrorFd() const noexcept { return errorFd; }

    /** Writes to the input pipe as ::write does, but a child that no longer reads makes it
        fail with EPIPE instead of raising SIGPIPE in this process. */
    ssize_t writeInput (const void* data, size_t size);

    void closeInput();
    void closeOutput();
    void closeError();

    /** Reaps the child when it has ended; true once it has. Never blocks. */
    bool hasExited();

    /** Waits until the child has ended or timeoutMs passed; true when it has ended. */
    bool waitForExit (int timeoutMs);

    /** The exit status once hasExited is true: the exit code, or 128 + signal for a child
        ended by a signal. */
    int getExitCode() const noexcept { return exitCode; }

    /** Sends SIGTERM to the whole group, gives it graceMs, then SIGKILL, and reaps the child. */
    void endGroup (int graceMs = 200);

    /** Hands the child to a background reaper and forgets it: the destructor then leaves it
        running. For programs that outlive their caller, such as a browser launcher. */
    void detach();

private:
    void closeAll();

    pid_t pid = -1;
    bool exited = false;
    int exitCode = -1;
    int inputFd = -1, outputFd = -1, errorFd = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpawnedProcess)
};

} // namespace orvojuce
