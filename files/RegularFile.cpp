#include "files/RegularFile.h"

#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RegularFile::Reader::~Reader()
{
    if (fd >= 0)
        ::close (fd);
}

RegularFile::Reader::Reader (Reader&& other) noexcept
    : fd (std::exchange (other.fd, -1)), size (other.size)
{
}

RegularFile::Reader& RegularFile::Reader::operator= (Reader&& other) noexcept
{
    if (this != &other)
    {
        if (fd >= 0)
            ::close (fd);

        fd = std::exchange (other.fd, -1);
        size = other.size;
    }

    return *this;
}

bool RegularFile::Reader::readFully (void* destination, size_t bytes)
{
    auto* out = static_cast<char*> (destination);

    while (bytes > 0)
    {
        const auto got = ::read (fd, out, bytes);

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            return false;

        out += got;
        bytes -= (size_t) got;
    }

    return true;
}

RegularFile::Status RegularFile::open (const juce::File& file, int64_t maxBytes, Reader& reader)
{
    reader = Reader();
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return Status::missing;

    // O_NONBLOCK keeps the open of a FIFO without a writer from waiting for one; the flag is
    // dropped again once the file is known to be regular.
    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? Status::missing : Status::unreadable;

    Reader opened (fd, 0);
    struct stat info {};

    if (::fstat (fd, &info) != 0)
        return Status::unreadable;

    if (! S_ISREG (info.st_mode))
        return Status::notRegular;

    if (info.st_size > maxBytes)
        return Status::tooLarge;

    const auto flags = ::fcntl (fd, F_GETFL);

    if (flags < 0 || ::fcntl (fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Status::unreadable;

    opened.size = (int64_t) info.st_size;
    reader = std::move (opened);
    return Status::ok;
}

RegularFile::Status RegularFile::read (const juce::File& file, int64_t maxBytes, juce::MemoryBlock& data)
{
    data.reset();
    Reader reader;
    const auto status = open (file, maxBytes, reader);

    if (status != Status::ok)
        return status;

    // The size is the one fstat saw; a file that grows meanwhile is read only that far, and
    // one that shrinks fails the read.
    data.setSize ((size_t) reader.getSize());

    if (! reader.readFully (data.getData(), data.getSize()))
    {
        data.reset();
        return Status::unreadable;
    }

    return Status::ok;
}

bool RegularFile::existsAtPath (const juce::File& file)
{
    struct stat info {};
    return file.getFullPathName().isNotEmpty() && ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

const char* RegularFile::describe (Status status) noexcept
{
    switch (status)
    {
        case Status::ok:          return "read";
        case Status::missing:     return "missing";
        case Status::notRegular:  return "not a regular file";
        case Status::tooLarge:    return "too large";
        case Status::unreadable:  return "unreadable";
    }

    return "unreadable";
}
