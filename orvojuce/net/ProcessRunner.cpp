#include "orvojuce/net/ProcessRunner.h"

#include "orvojuce/net/SpawnedProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace orvojuce
{
namespace
{
constexpr int pollSliceMs = 20;
constexpr int lingerAfterExitMs = 500;

void setNonBlocking (int fd)
{
    if (fd >= 0)
        ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) | O_NONBLOCK);
}

/** Reads what is available; false once the pipe reached its end or failed. */
bool readAvailable (int fd, juce::MemoryOutputStream& destination)
{
    char buffer[4096];

    for (;;)
    {
        const auto n = ::read (fd, buffer, sizeof (buffer));

        if (n > 0)
        {
            destination.write (buffer, (size_t) n);
            continue;
        }

        if (n < 0 && errno == EINTR)
            continue;

        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

juce::String toText (const juce::MemoryOutputStream& bytes)
{
    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getDataSize());
}
} // namespace

ProcessResult ProcessRunner::run (const ProcessRequest& request)
{
    ProcessResult result;

    SpawnedProcess::Options options;
    options.arguments = request.arguments;
    options.environment = request.environment;
    options.pipeInput = request.input.getSize() > 0;
    options.pipeOutput = true;
    options.pipeError = true;
    options.errorToOutput = request.mergeErrorIntoOutput;

    SpawnedProcess process;

    if (! process.start (options, result.error))
        return result;

    result.started = true;

    for (auto fd : { process.getInputFd(), process.getOutputFd(), process.getErrorFd() })
        setNonBlocking (fd);

    juce::MemoryOutputStream output, errorOutput;
    size_t inputWritten = 0;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto exitedAt = -1.0;

    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();

        if (request.cancel != nullptr && request.cancel->load())
        {
            result.cancelled = true;
            break;
        }

        if (request.timeoutMs > 0 && now - start >= request.timeoutMs)
        {
            result.timedOut = true;
            break;
        }

        if (process.getOutputFd() < 0 && process.getErrorFd() < 0 && process.hasExited())
            break;

        if (exitedAt < 0.0 && process.hasExited())
            exitedAt = now;

        if (exitedAt >= 0.0 && now - exitedAt >= lingerAfterExitMs)
            break;

        pollfd fds[3];
        nfds_t count = 0;

        for (auto [fd, events] : { std::pair { process.getOutputFd(), POLLIN },
                                   std::pair { process.getErrorFd(), POLLIN },
                                   std::pair { process.getInputFd(), POLLOUT } })
            if (fd >= 0)
                fds[count++] = { fd, (short) events, 0 };

        ::poll (fds, count, pollSliceMs);

        if (process.getOutputFd() >= 0 && ! readAvailable (process.getOutputFd(), output))
            process.closeOutput();

        if (process.getErrorFd() >= 0 && ! readAvailable (process.getErrorFd(), errorOutput))
            process.closeError();

        if (process.getInputFd() >= 0)
        {
            const auto* bytes = static_cast<const char*> (request.input.getData()) + inputWritten;
            const auto n = process.writeInput (bytes, request.input.getSize() - inputWritten);

            if (n > 0)
                inputWritten += (size_t) n;

            // EPIPE: the program stopped reading; what it wrote still counts.
            if (inputWritten >= request.input.getSize() || (n < 0 && errno != EAGAIN && errno != EINTR))
                process.closeInput();
        }
    }

    // Ends whatever still runs in the group: the program itself after a time-out or cancel,
    // or helpers that kept its output open after it ended.
    process.endGroup();

    for (auto [fd, destination] : { std::pair { process.getOutputFd(), &output },
                                    std::pair { process.getErrorFd(), &errorOutput } })
        if (fd >= 0)
            readAvailable (fd, *destination);

    result.exitCode = (result.timedOut || result.cancelled) ? -1 : process.getExitCode();
    result.output = toText (output);
    result.errorOutput = toText (errorOutput);
    return result;
}

bool ProcessRunner::launchDetached (const juce::StringArray& arguments, juce::String& error)
{
    SpawnedProcess::Options options;
    options.arguments = arguments;

    SpawnedProcess process;

    if (! process.start (options, error))
        return false;

    process.detach();
    return true;
}

} // namespace orvojuce
