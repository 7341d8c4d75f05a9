#include "orvojuce/secrets/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace orvojuce
{
namespace
{
    void syncFolder (const juce::File& folder)
    {
        const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (fd >= 0)
        {
            ::fsync (fd);
            ::close (fd);
        }
    }
}

bool PrivateFiles::writeAll (int fd, const void* data, size_t size)
{
    auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        const auto n = ::write (fd, bytes, size);

        if (n <= 0)
            return false;

        bytes += n;
        size -= (size_t) n;
    }

    return true;
}

bool PrivateFiles::makeFolder (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty())
        return false;

    if (! folder.exists())
    {
        const auto parent = folder.getParentDirectory();

        if (parent != folder && ! parent.isDirectory() && ! makeFolder (parent))
            return false;

        ::mkdir (folder.getFullPathName().toRawUTF8(), 0700);
    }

    const auto path = folder.getFullPathName().toRawUTF8();
    struct stat info {};

    if (::stat (path, &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::geteuid())
        return false;

    return (info.st_mode & 0777) == 0700 || ::chmod (path, 0700) == 0;
}

bool PrivateFiles::replace (const juce::File& target, const juce::MemoryBlock& data,
                            const std::function<void (const juce::File&)>& onTemporaryCreated)
{
    const auto folder = target.getParentDirectory();
    const auto temporary = folder.getChildFile ("." + target.getFileName() + ".tmp-"
                                                + juce::String::toHexString (juce::Random().nextInt64()));
    const auto temporaryPath = temporary.getFullPathName().toRawUTF8();

    // O_EXCL and O_NOFOLLOW: the name is ours alone, never a link planted beforehand. The
    // umask can only take bits away, so fchmod makes the mode exact.
    const int fd = ::open (temporaryPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);

    if (fd < 0)
        return false;

    bool ok = ::fchmod (fd, 0600) == 0;

    if (ok && onTemporaryCreated)
        onTemporaryCreated (temporary);

    ok = ok && writeAll (fd, data.getData(), data.getSize()) && ::fsync (fd) == 0;
    ok = ::close (fd) == 0 && ok;
    ok = ok && std::rename (temporaryPath, target.getFullPathName().toRawUTF8()) == 0;

    if (! ok)
    {
        ::unlink (temporaryPath);
        return false;
    }

    syncFolder (folder);
    return true;
}

}
