#include "app/SingleInstanceChannel.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace
{
constexpr size_t maxMessageBytes = 64 * 1024;
constexpr int receiveTimeoutMs = 2000;

bool fillAddress (const juce::File& socketFile, sockaddr_un& address)
{
    const auto path = socketFile.getFullPathName().toStdString();

    if (path.size() >= sizeof (address.sun_path))
        return false;

    std::memset (&address, 0, sizeof (address));
    address.sun_family = AF_UNIX;
    std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void closeFd (int& fd)
{
    if (fd >= 0)
        ::close (fd);

    fd = -1;
}

bool writeAll (int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto written = ::send (fd, data, size, MSG_NOSIGNAL);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        data += written;
        size -= static_cast<size_t> (written);
    }

    return true;
}

/** Reads until the peer closes, the limit is reached or the peer stalls. */
std::string readMessage (int fd)
{
    std::string message;
    char buffer[4096];

    while (message.size() < maxMessageBytes)
    {
        pollfd p { fd, POLLIN, 0 };

        if (::poll (&p, 1, receiveTimeoutMs) <= 0)
            break;

        const auto got = ::recv (fd, buffer, sizeof (buffer), 0);

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            break;

        message.append (buffer, static_cast<size_t> (got));
    }

    return message;
}
}

SingleInstanceChannel::SingleInstanceChannel (juce::File folderToUse, uid_t allowedUserId)
    : folder (std::move (folderToUse)), allowedUser (allowedUserId)
{
}

SingleInstanceChannel::~SingleInstanceChannel()
{
    if (listener != nullptr)
    {
        const char wake = 1;
        [[maybe_unused]] const auto ignored = ::write (wakePipe[1], &wake, 1);
        listener->join();
        listener.reset();
    }

    if (listenFd >= 0)
    {
        closeFd (listenFd);
        getSocketFile().deleteFile();
    }

    closeFd (wakePipe[0]);
    closeFd (wakePipe[1]);
    closeFd (lockFd);
}

juce::File SingleInstanceChannel::getDefaultFolder()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});

    if (runtime.isNotEmpty() && juce::File::isAbsolutePath (runtime) && juce::File (runtime).isDirectory())
        return juce::File (runtime).getChildFile ("VELT3");

    return juce::File ("/tmp").getChildFile ("VELT3-" + juce::String (static_cast<int> (::geteuid())));
}

bool SingleInstanceChannel::prepareFolder() const
{
    const auto path = folder.getFullPathName().toStdString();

    if (::mkdir (path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;

    // The folder must be ours alone and not a link planted by someone else.
    struct stat info {};
    if (::lstat (path.c_str(), &info) != 0 || ! S_ISDIR (info.st_mode))
        return false;

    return info.st_uid == ::geteuid() && (info.st_mode & 0077) == 0;
}

bool SingleInstanceChannel::tryBecomePrimary()
{
    if (lockFd >= 0)
        return true;

    if (! prepareFolder())
        return true;

    const auto path = folder.getChildFile ("instance.lock").getFullPathName().toStdString();
    lockFd = ::open (path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);

    if (lockFd < 0)
        return true;

    if (::flock (lockFd, LOCK_EX | LOCK_NB) == 0)
        return true;

    closeFd (lockFd);
    return false;
}

bool SingleInstanceChannel::startListening (CommandLineCallback callback)
{
    sockaddr_un address;

    if (listener != nullptr || ! prepareFolder() || ! fillAddress (getSocketFile(), address))
        return false;

    if (::pipe2 (wakePipe, O_CLOEXEC) != 0)
        return false;

    listenFd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (listenFd < 0)
        return false;

    // A socket left by a crashed instance answers nobody; replace it.
    ::unlink (address.sun_path);

    if (::bind (listenFd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0
        || ::chmod (address.sun_path, 0600) != 0
        || ::listen (listenFd, 4) != 0)
    {
        closeFd (listenFd);
        return false;
    }

    onCommandLine = std::move (callback);
    listener = std::make_unique<std::thread> ([this] { listen(); });
    return true;
}

void SingleInstanceChannel::listen()
{
    for (;;)
    {
        pollfd fds[2] { { listenFd, POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };

        if (::poll (fds, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;

            return;
        }

        if (fds[1].revents != 0)
            return;

        int client = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC);

        if (client < 0)
            continue;

        ucred peer {};
        socklen_t length = sizeof (peer);
        const bool trusted = ::getsockopt (client, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0
                          && peer.uid == allowedUser;

        if (trusted)
        {
            const auto message = readMessage (client);

            if (onCommandLine)
                onCommandLine (juce::String::fromUTF8 (message.data(), static_cast<int> (message.size())));
        }

        closeFd (client);
    }
}

bool SingleInstanceChannel::sendToRunningInstance (const juce::String& commandLine) const
{
    sockaddr_un address;

    if (! fillAddress (getSocketFile(), address))
        return false;

    int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (fd < 0)
        return false;

    bool sent = false;

    if (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0)
    {
        const auto text = commandLine.toStdString();
        sent = writeAll (fd, text.data(), text.size());
        ::shutdown (fd, SHUT_WR);
        // Wait for the listener to close, so the message is taken before this launch ends.
        readMessage (fd);
    }

    closeFd (fd);
    return sent;
}

juce::String SingleInstanceChannel::makeForwardable (const juce::String& commandLine, const juce::File& workingFolder)
{
    const auto path = commandLine.replaceCharacter ('"', ' ').trim();

    if (path.isEmpty() || juce::File::isAbsolutePath (path))
        return path;

    return workingFolder.getChildFile (path).getFullPathName();
}

juce::File SingleInstanceChannel::findForwardedFile (const juce::String& commandLine)
{
    const auto path = commandLine.replaceCharacter ('"', ' ').trim();

    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};

    const juce::File file (path);
    return file.existsAsFile() ? file : juce::File();
}
