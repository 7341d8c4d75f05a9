// The wave cache of a low build rate (355 tables), damaged as the input says: its first
// byte picks a length to cut the file to (or none), then each five bytes set one byte of it
// (a 32-bit position, then the value). Whenever the loader takes the file, every pointer must
// be the generated layout's and every sample finite and within the generated range; small
// changes of a sample's value are not detectable in this format and are not findings.

#include "app/folders/DataFolders.h"
#include "engine/WaveCache.h"
#include "engine/WaveTables.h"
#include "fuzz/FuzzHome.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr double buildRate = 100.0;

void generate (WaveTables& tables)
{
    tables.computeHarmonicCounts (buildRate);
    tables.allocateWaveTables();
    tables.generateBasicWaves();
    tables.generateDwgsWaves();
}

bool soundTables (const WaveTables& loaded, const WaveTables& reference)
{
    for (int i = 0; i < WaveTables::numPointers; ++i)
        if (loaded.getPointerTable()[i] - loaded.getBuffer() != reference.getPointerTable()[i] - reference.getBuffer())
            return false;

    for (size_t i = 0; i < loaded.getBufferFloats(); ++i)
        if (! (std::abs (loaded.getBuffer()[i]) <= 2.0f))
            return false;

    return true;
}
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static FuzzHome home;
    static WaveTables reference;
    static WaveTables loaded;
    static juce::MemoryBlock good;

    if (good.isEmpty())
    {
        generate (reference);
        WaveCache::saveWaveCache (reference, locateAppDataProductFolder());
        WaveCache::getCacheFile (locateAppDataProductFolder()).loadFileAsData (good);
        FuzzHome::require (good.getSize() > 0, "no wave cache was written");
        loaded.computeHarmonicCounts (buildRate);
        loaded.allocateWaveTables();
    }

    auto bytes = good;

    if (size > 0 && data[0] < 32)
        bytes.setSize ((size_t) data[0] * bytes.getSize() / 32);

    for (size_t at = 1; at + 5 <= size; at += 5)
    {
        uint32_t position = 0;
        std::memcpy (&position, data + at, sizeof (position));

        if (! bytes.isEmpty())
            static_cast<uint8_t*> (bytes.getData())[position % bytes.getSize()] = data[at + 4];
    }

    FuzzHome::require (WaveCache::getCacheFile (locateAppDataProductFolder()).replaceWithData (bytes.getData(), bytes.getSize()), "the cache could not be written");

    if (WaveCache::loadWave (loaded, locateAppDataProductFolder()))
        FuzzHome::require (soundTables (loaded, reference), "a damaged cache was taken");

    return 0;
}
