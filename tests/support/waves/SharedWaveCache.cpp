#include "tests/support/waves/SharedWaveCache.h"

#include "engine/WaveCache.h"
#include "engine/WaveTables.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velt::test
{
namespace
{
juce::File sharedFolder()
{
    // The tables depend only on the engine library, so every test executable of one build folder
    // shares one copy: one folder per library path, renewed when the library is rebuilt.
    const juce::File library (VELT_WAVE_TABLE_LIBRARY);
    const auto prefix = "velt-waves-" + juce::String ((int) getuid()) + "-"
                        + juce::String::toHexString (library.getFullPathName().hashCode64()) + "-";
    const auto key = juce::String (library.getLastModificationTime().toMilliseconds());
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);

    for (const auto& older : temp.findChildFiles (juce::File::findDirectories, false, prefix + "*"))
        if (older.getFileName() != prefix + key)
            older.deleteRecursively();

    return temp.getChildFile (prefix + key);
}

/** Holds an exclusive lock on a file for the scope's lifetime; other processes wait. */
class ScopedFileLock
{
public:
    explicit ScopedFileLock (const juce::File& file)
        : descriptor (open (file.getFullPathName().toRawUTF8(), O_CREAT | O_RDWR, 0600))
    {
        if (descriptor >= 0)
            flock (descriptor, LOCK_EX);
    }

    ~ScopedFileLock()
    {
        if (descriptor >= 0)
            close (descriptor);
    }

private:
    int descriptor;
};

/** Builds the cache where a home's data folder keeps it, the folder standing in as that home. */
void generateInto (const juce::File& folder)
{
    WaveTables tables;
    tables.computeHarmonicCounts (44100.0);

    if (tables.allocateWaveTables())
    {
        tables.generateBasicWaves();
        tables.generateDwgsWaves();
        WaveCache::saveWaveCache (tables, folder.getChildFile (".config/VELT"));
    }
}
}

void linkSharedWaveCache (const juce::File& home)
{
    const auto folder = sharedFolder();
    folder.createDirectory();
    const auto shared = folder.getChildFile (".config/VELT/wavecache.dat");

    {
        ScopedFileLock lock (folder.getChildFile ("lock"));

        if (! shared.existsAsFile())
            generateInto (folder);
    }

    const auto link = home.getChildFile (".config/VELT/wavecache.dat");
    link.getParentDirectory().createDirectory();
    shared.createSymbolicLink (link, true);
}
}
