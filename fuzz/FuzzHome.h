#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** A throw-away HOME for one fuzzer process, so every file a reader finds or writes through
    the user's folders stays in it; removed when the process ends normally. */
class FuzzHome
{
public:
    FuzzHome()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("velt-fuzz-XXXXXX").getFullPathName().toStdString();

        if (mkdtemp (pattern.data()) == nullptr)
            std::abort();

        folder = juce::File (pattern);
        setenv ("HOME", pattern.c_str(), 1);
    }

    ~FuzzHome() { folder.deleteRecursively(); }

    const juce::File& getFolder() const noexcept { return folder; }

    /** Removes what readers kept aside beside file, so copies do not pile up. */
    static void removeKeptCopies (const juce::File& file)
    {
        for (const auto& kept : file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false,
                                                                           file.getFileName() + ".corrupt-*"))
            kept.deleteRecursively();
    }

    /** Stops the fuzzer with a finding when a property of the reader does not hold. */
    static void require (bool holds, const char* what)
    {
        if (! holds)
        {
            std::fprintf (stderr, "Finding: %s\n", what);
            std::abort();
        }
    }

private:
    juce::File folder;
};
