#include "files/SafeFileWriter.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

juce::File SafeFileWriter::temporaryFor (const juce::File& target)
{
    // A generator of its own: the shared system one is not safe to use from two threads, and
    // the loading thread writes the wave cache while the message thread writes settings.
    juce::Random random;
    return target.getSiblingFile ("." + target.getFileName() + ".tmp-" + juce::String ((int) ::getpid()) + "-"
                                  + juce::String::toHexString (random.nextInt64()));
}

bool SafeFileWriter::syncFolder (const juce::File& folder)
{
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd < 0)
        return false;

    const bool synced = ::fsync (fd) == 0;
    ::close (fd);
    return synced;
}

bool SafeFileWriter::write (const juce::File& target, const WriteFunction& writeContent, size_t bufferSize)
{
    return replace (target, writeContent, bufferSize) == Outcome::replaced;
}

SafeFileWriter::Outcome SafeFileWriter::replace (const juce::File& target, const WriteFunction& writeContent, size_t bufferSize)
{
    const auto temporary = temporaryFor (target);
    const auto temporaryPath = temporary.getFullPathName();

    // Created here, exclusively, so the stream below never appends to someone else's file.
    const int fd = ::open (temporaryPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

    if (fd < 0)
        return Outcome::notWritten;

    ::close (fd);
    bool written = false;

    {
        juce::FileOutputStream out (temporary, bufferSize);

        // JUCE's flush on this platform also syncs the file to the disk.
        written = out.openedOk() && writeContent (out);

        if (written)
        {
            out.flush();
            written = out.getStatus().wasOk();
        }
    }

    if (! written)
    {
        ::unlink (temporaryPath.toRawUTF8());
        return Outcome::notWritten;
    }

    if (std::rename (temporaryPath.toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        ::unlink (temporaryPath.toRawUTF8());
        return Outcome::notRenamed;
    }

    syncFolder (target.getParentDirectory());
    return Outcome::replaced;
}
