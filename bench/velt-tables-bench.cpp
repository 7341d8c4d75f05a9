// Measures wave-table generation, the wave cache write and load, and resident memory.
//   velt-tables-bench [--rate <hz>]
// Runs with HOME pointed at a fresh temporary folder, so the user's own cache is left alone;
// the load reads the file just written, that is from a warm page cache.

#include "app/folders/DataFolders.h"
#include "engine/WaveCache.h"
#include "engine/WaveTables.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

namespace
{
double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1.0e-9;
}

double wallSeconds()
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

/** A field of /proc/self/status in MiB ("VmRSS", "VmHWM"). */
double statusMiB (const char* field)
{
    std::ifstream status ("/proc/self/status");
    std::string line;

    while (std::getline (status, line))
        if (line.rfind (field, 0) == 0)
            return std::atof (line.c_str() + std::strlen (field) + 1) / 1024.0;

    return 0.0;
}
}

int main (int argc, char** argv)
{
    double sampleRate = 44100.0;

    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--rate") == 0 && i + 1 < argc)
            sampleRate = std::atof (argv[++i]);
        else
        {
            std::fprintf (stderr, "usage: velt-tables-bench [--rate <hz>]\n");
            return 2;
        }
    }

    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("velt-tables-bench", "");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    {
        WaveTables generated;
        generated.computeHarmonicCounts (sampleRate);

        if (! generated.allocateWaveTables())
        {
            std::fprintf (stderr, "velt-tables-bench: out of memory\n");
            return 1;
        }

        auto cpu = threadCpuSeconds();
        auto wall = wallSeconds();
        generated.generateBasicWaves();
        generated.generateDwgsWaves();
        std::printf ("%.0f Hz: D = %u, T = %u, buffer %.1f MiB\n", sampleRate, generated.getDistinctCount(),
                     generated.getTableCount(), (double) generated.getBufferFloats() * sizeof (float) / (1024.0 * 1024.0));
        std::printf ("generation:  %.3f s CPU (one thread), %.3f s wall\n", threadCpuSeconds() - cpu, wallSeconds() - wall);
        std::printf ("resident after generation: %.1f MiB\n", statusMiB ("VmRSS:"));

        wall = wallSeconds();
        WaveCache::saveWaveCache (generated, locateAppDataProductFolder());
        std::printf ("cache write: %.3f s wall, %lld bytes\n", wallSeconds() - wall,
                     (long long) WaveCache::getCacheFile (locateAppDataProductFolder()).getSize());
    }

    {
        WaveTables loaded;
        loaded.computeHarmonicCounts (sampleRate);
        loaded.allocateWaveTables();

        const auto wall = wallSeconds();
        const auto ok = WaveCache::loadWave (loaded, locateAppDataProductFolder());
        std::printf ("cache load:  %.3f s wall (warm page cache)%s\n", wallSeconds() - wall, ok ? "" : " FAILED");
        std::printf ("resident after load: %.1f MiB, peak %.1f MiB\n", statusMiB ("VmRSS:"), statusMiB ("VmHWM:"));
    }

    home.deleteRecursively();
    return 0;
}
