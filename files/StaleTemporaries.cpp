#include "files/StaleTemporaries.h"

#include <cerrno>
#include <csignal>
#include <sys/types.h>

namespace
{
    bool isRunning (int pid)
    {
        return pid > 0 && (::kill (pid, 0) == 0 || errno != ESRCH);
    }

    /** The process named by ".<name>.tmp-<pid>-<random>", or 0 when the name is not of that form. */
    int writerOf (const juce::String& fileName, const juce::String& prefix)
    {
        if (! fileName.startsWith (prefix))
            return 0;

        const auto rest = fileName.substring (prefix.length());
        const auto pid = rest.upToFirstOccurrenceOf ("-", false, false);

        if (pid.isEmpty() || ! pid.containsOnly ("0123456789") || ! rest.contains ("-"))
            return 0;

        return pid.getIntValue();
    }

    bool isLegacyTemporary (const juce::String& fileName, const juce::File& target)
    {
        const auto stem = target.getFileNameWithoutExtension() + "_temp";
        const auto extension = target.getFileExtension();
        const auto name = fileName.startsWithChar ('.') ? fileName.substring (1) : fileName;

        if (! name.startsWith (stem) || ! name.endsWith (extension))
            return false;

        const auto middle = name.substring (stem.length(), name.length() - extension.length());
        return middle.isNotEmpty() && middle.containsOnly ("0123456789");
    }
}

int StaleTemporaries::remove (const juce::File& target)
{
    const auto folder = target.getParentDirectory();

    if (target == juce::File() || ! folder.isDirectory())
        return 0;

    const auto prefix = "." + target.getFileName() + ".tmp-";
    const auto oldest = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (legacyAgeMinutes);
    int removed = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        const auto name = file.getFileName();
        const auto writer = writerOf (name, prefix);
        const bool stale = writer != 0 ? ! isRunning (writer)
                                       : isLegacyTemporary (name, target) && entry.getModificationTime() < oldest;

        if (stale && file.deleteFile())
            ++removed;
    }

    return removed;
}
