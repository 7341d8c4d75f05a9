#include "orvojuce/net/SpawnedProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace orvojuce
{
namespace
{
struct Pipe
{
    int readEnd = -1, writeEnd = -1;

    bool open()
    {
        int fds[2];

        if (::pipe2 (fds, O_CLOEXEC) != 0)
            return false;

        readEnd = fds[0];
        writeEnd = fds[1];
        return true;
    }

    void closeBoth()
    {
        closeFd (readEnd);
        closeFd (writeEnd);
    }

    static void closeFd (int& fd)
    {
        if (fd >= 0)
            ::close (fd);

        fd = -1;
    }
};

std::vector<std::string> makeEnvironment (const juce::StringPairArray& overrides)
{
    std::vector<std::string> entries;

    for (char** e = environ; *e != nullptr; ++e)
    {
        const auto name = juce::String (*e).upToFirstOccurrenceOf ("=", false, false);

        if (! overrides.getAllKeys().contains (name))
            entries.emplace_back (*e);
    }

    for (const auto& name : overrides.getAllKeys())
        entries.push_back ((name + "=" + overrides[name]).toStdString());

    return entries;
}

std::vector<char*> pointersTo (std::vector<std::string>& strings)
{
    std::vector<char*> pointers;

    for (auto& s : strings)
        pointers.push_back (s.data());

    pointers.push_back (nullptr);
    return pointers;
}

/** Keeps SIGPIPE blocked on this thread while it writes to a child that may have gone, and
    swallows the SIGPIPE such a write raised, so that the process is never ended by one. */
class ScopedPipeSignalBlock
{
public:
    ScopedPipeSignalBlock()
    {
        sigemptyset (&pipeSignal);
        sigaddset (&pipeSignal, SIGPIPE);
        sigset_t pending;
        sigpending (&pending);
        wasPending = sigismember (&pending, SIGPIPE) == 1;
        pthread_sigmask (SIG_BLOCK, &pipeSignal, &previous);
    }

    ~ScopedPipeSignalBlock()
    {
        if (! wasPending)
        {
            const timespec noWait { 0, 0 };
            while (sigtimedwait (&pipeSignal, nullptr, &noWait) > 0) {}
        }

        pthread_sigmask (SIG_SETMASK, &previous, nullptr);
    }

private:
    sigset_t pipeSignal, previous;
    bool wasPending = false;
};

int statusToExitCode (int status)
{
    if (WIFEXITED (status))
        return WEXITSTATUS (status);

    return WIFSIGNALED (status) ? 128 + WTERMSIG (status) : -1;
}
} // namespace

SpawnedProcess::~SpawnedProcess()
{
    if (pid > 0 && ! hasExited())
        endGroup();

    closeAll();
}

bool SpawnedProcess::start (const Options& options, juce::String& error)
{
    jassert (pid < 0);

    if (options.arguments.isEmpty() || options.arguments[0].isEmpty())
    {
        error = "no program given";
        return false;
    }

    Pipe input, output, errors;
    const auto wantError = options.pipeError && ! options.errorToOutput;

    if ((options.pipeInput && ! input.open()) || (options.pipeOutput && ! output.open()) || (wantError && ! errors.open()))
    {
        error = juce::String ("cannot create pipes: ") + juce::String (std::strerror (errno));
        for (auto* p : { &input, &output, &errors })
            p->closeBoth();

        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);

    if (options.pipeInput)
        posix_spawn_file_actions_adddup2 (&actions, input.readEnd, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    if (options.pipeOutput)
        posix_spawn_file_actions_adddup2 (&actions, output.writeEnd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    if (options.errorToOutput && options.pipeOutput)
        posix_spawn_file_actions_adddup2 (&actions, output.writeEnd, STDERR_FILENO);
    else if (wantError)
        posix_spawn_file_actions_adddup2 (&actions, errors.writeEnd, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    // The child leads a new process group, starts with no blocked signals and with every
    // disposition at its default, whatever this process ignores or blocks.
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup (&attributes, 0);
    sigset_t signals;
    sigemptyset (&signals);
    posix_spawnattr_setsigmask (&attributes, &signals);
    sigfillset (&signals);
    sigdelset (&signals, SIGKILL);
    sigdelset (&signals, SIGSTOP);
    posix_spawnattr_setsigdefault (&attributes, &signals);

    std::vector<std::string> argumentStrings;

    for (const auto& argument : options.arguments)
        argumentStrings.push_back (argument.toStdString());

    auto environmentStrings = makeEnvironment (options.environment);
    auto argv = pointersTo (argumentStrings);
    auto envp = pointersTo (environmentStrings);

    // glibc reports a failed exec (missing program, no permission) as posix_spawnp's result.
    const auto result = ::posix_spawnp (&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy (&actions);
    posix_spawnattr_destroy (&attributes);

    Pipe::closeFd (input.readEnd);
    Pipe::closeFd (output.writeEnd);
    Pipe::closeFd (errors.writeEnd);

    if (result != 0)
    {
        pid = -1;
        error = "cannot start " + options.arguments[0] + ": " + juce::String (std::strerror (result));
        for (auto* p : { &input, &output, &errors })
            p->closeBoth();

        return false;
    }

    exited = false;
    exitCode = -1;
    inputFd = input.writeEnd;
    outputFd = output.readEnd;
    errorFd = errors.readEnd;
    return true;
}

ssize_t SpawnedProcess::writeInput (const void* data, size_t size)
{
    if (inputFd < 0)
    {
        errno = EBADF;
        return -1;
    }

    const ScopedPipeSignalBlock pipeSignalBlock;
    return ::write (inputFd, data, size);
}

void SpawnedProcess::closeInput()  { Pipe::closeFd (inputFd); }
void SpawnedProcess::closeOutput() { Pipe::closeFd (outputFd); }
void SpawnedProcess::closeError()  { Pipe::closeFd (errorFd); }

void SpawnedProcess::closeAll()
{
    closeInput();
    closeOutput();
    closeError();
}

bool SpawnedProcess::hasExited()
{
    if (pid <= 0 || exited)
        return exited;

    int status = 0;
    const auto done = ::waitpid (pid, &status, WNOHANG);

    if (done == pid)
    {
        exited = true;
        exitCode = statusToExitCode (status);
    }
    else if (done < 0 && errno == ECHILD)
    {
        exited = true;
    }

    return exited;
}

bool SpawnedProcess::waitForExit (int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! hasExited())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            return false;

        juce::Thread::sleep (2);
    }

    return true;
}

void SpawnedProcess::endGroup (int graceMs)
{
    if (pid <= 0)
        return;

    // The group outlives its leader while anything it started still runs, so the signals go
    // to the group even when the leader has already ended.
    ::kill (-pid, SIGTERM);

    waitForExit (graceMs);
    ::kill (-pid, SIGKILL);

    while (! exited)
    {
        int status = 0;
        const auto done = ::waitpid (pid, &status, 0);

        if (done == pid)
        {
            exited = true;
            exitCode = statusToExitCode (status);
        }
        else if (done < 0 && errno != EINTR)
        {
            exited = true;
        }
    }
}

void SpawnedProcess::detach()
{
    if (pid > 0 && ! hasExited())
    {
        const auto child = pid;
        std::thread ([child]
                     {
                         int status = 0;
                         while (::waitpid (child, &status, 0) < 0 && errno == EINTR) {}
                     })
            .detach();
    }

    pid = -1;
    exited = false;
    closeAll();
}

} // namespace orvojuce
