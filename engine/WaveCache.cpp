#include "engine/WaveCache.h"

#include "app/folders/DataFolders.h"

#include <cstdio>

namespace
{
constexpr uint32_t magicWord = 0x77766361;   // "wvca" when written big-endian
constexpr uint32_t headerBytesAfterSize = 16 + sizeof (int32_t) * WaveTables::numPointers;
constexpr size_t chunkBytes = 8u << 20;

const char* const cacheFileName = "wavecache.dat";

uint64_t bufferBytes (const WaveTables& tables)
{
    return (uint64_t) tables.getBufferFloats() * sizeof (float);
}

bool failLoad (const char* why)
{
    std::printf ("VeltCore::loadWave()- Unabled to load wave cache: %s\n", why);
    std::fflush (stdout);
    return false;
}

bool failSave (const char* why)
{
    std::printf ("VeltCore::saveWaveCache() - %s\n", why);
    std::fflush (stdout);
    return false;
}

bool readFully (juce::FileInputStream& in, void* destination, uint64_t bytes)
{
    auto* out = static_cast<char*> (destination);

    while (bytes > 0)
    {
        const auto request = (int) std::min<uint64_t> (bytes, chunkBytes);
        const auto got = in.read (out, request);

        if (got <= 0)
            return false;

        out += got;
        bytes -= (uint64_t) got;
    }

    return true;
}

bool readWord (juce::FileInputStream& in, uint32_t& word)
{
    char bytes[4];

    if (! readFully (in, bytes, sizeof (bytes)))
        return false;

    word = juce::ByteOrder::littleEndianInt (bytes);
    return true;
}

// The stream is unbuffered, so each call is one checked write to the file.
bool writeFully (juce::FileOutputStream& out, const void* source, uint64_t bytes)
{
    auto* in = static_cast<const char*> (source);

    while (bytes > 0)
    {
        const auto chunk = std::min<uint64_t> (bytes, chunkBytes);

        if (! out.write (in, (size_t) chunk))
            return false;

        in += chunk;
        bytes -= chunk;
    }

    return true;
}

bool writeWord (juce::FileOutputStream& out, uint32_t word)
{
    const auto littleEndian = juce::ByteOrder::swapIfBigEndian (word);
    return writeFully (out, &littleEndian, sizeof (littleEndian));
}

bool writeCache (juce::FileOutputStream& out, const WaveTables& tables)
{
    const auto dataBytes = bufferBytes (tables);

    if (! writeWord (out, juce::ByteOrder::swapIfLittleEndian (magicWord)))
        return failSave ("Failed to write header.");
    if (! writeWord (out, (uint32_t) (headerBytesAfterSize + dataBytes)))
        return failSave ("Failed to write size.");
    if (! writeWord (out, 0))
        return failSave ("Failed to write version.");
    if (! writeWord (out, WaveTables::numWaveforms))
        return failSave ("Failed to write # of waveforms.");
    if (! writeWord (out, WaveTables::numNotes))
        return failSave ("Failed to write # of notes.");
    if (! writeWord (out, (uint32_t) dataBytes))
        return failSave ("Failed to write size of waveform buffer.");

    juce::HeapBlock<uint32_t> offsets (WaveTables::numPointers);
    const auto* pointers = tables.getPointerTable();

    for (int i = 0; i < WaveTables::numPointers; ++i)
        offsets[i] = juce::ByteOrder::swapIfBigEndian ((uint32_t) (pointers[i] - tables.getBuffer()));

    if (! writeFully (out, offsets.get(), sizeof (uint32_t) * WaveTables::numPointers))
        return failSave ("Failed to write offsets.");

    // The floats are written as they lie in memory: little-endian on every host this runs on.
    if (! writeFully (out, tables.getBuffer(), dataBytes))
        return failSave ("Failed to write wave data.");

    out.flush();

    if (out.getStatus().failed())
        return failSave ("Failed to write wave data.");

    return true;
}
}

juce::File WaveCache::getCacheFile()
{
    const auto folder = locateAppDataProductFolder();
    return folder.getFullPathName().isEmpty() ? juce::File() : folder.getChildFile (cacheFileName);
}

bool WaveCache::loadWave (WaveTables& tables)
{
    if (tables.getTableCount() == 0 || ! tables.isAllocated())
        return failLoad ("# of total waveforms is 0.");

    const auto file = getCacheFile();

    if (file.getFullPathName().isEmpty())
        return failLoad ("path not found.");

    juce::FileInputStream in (file);

    if (! in.openedOk() || file.isDirectory())
        return failLoad ("Failed to open file.");

    const auto dataBytes = bufferBytes (tables);
    uint32_t word = 0;

    if (! readWord (in, word))
        return failLoad ("Failed to read header.");
    if (word != juce::ByteOrder::swapIfLittleEndian (magicWord))
        return failLoad ("The file is not wave cache.");

    if (! readWord (in, word))
        return failLoad ("Failed to read size.");
    if (word != headerBytesAfterSize + dataBytes)
        return failLoad ("size is not valid");

    if (! readWord (in, word))
        return failLoad ("Failed to read version.");

    if (! readWord (in, word))
        return failLoad ("Failed to read # of waveforms.");
    if (word != WaveTables::numWaveforms)
        return failLoad ("# of waveform mismatch.");

    if (! readWord (in, word))
        return failLoad ("Failed to read # of notes.");
    if (word != WaveTables::numNotes)
        return failLoad ("# of notes mismatch.");

    if (! readWord (in, word))
        return failLoad ("Failed to read size of waveform data.");
    if (word != dataBytes)
        return failLoad ("wave buffer size mismatch.");

    juce::HeapBlock<char> offsets (sizeof (int32_t) * WaveTables::numPointers);

    if (! readFully (in, offsets.get(), sizeof (int32_t) * WaveTables::numPointers))
        return failLoad ("Failed to read offset.");

    const auto lastTableStart = (int64_t) tables.getBufferFloats() - WaveTables::tableLength;
    auto* pointers = tables.getPointerTable();

    for (int i = 0; i < WaveTables::numPointers; ++i)
    {
        const auto offset = (int32_t) juce::ByteOrder::littleEndianInt (offsets.get() + sizeof (int32_t) * (size_t) i);

        if (offset < 0 || offset > lastTableStart)
            return failLoad ("offset out of range.");

        pointers[i] = tables.getBuffer() + offset;
    }

    if (! readFully (in, tables.getBuffer(), dataBytes))
        return failLoad ("Failed to read wave data.");

    return true;
}

void WaveCache::saveWaveCache (const WaveTables& tables)
{
    const auto file = getCacheFile();

    if (file.getFullPathName().isEmpty())
    {
        failSave ("Failed to obtain path.");
        return;
    }

    file.getParentDirectory().createDirectory();

    // Written beside the cache and renamed over it only when complete, so a full disk
    // never leaves a truncated cache that every later start would reject and rewrite.
    juce::TemporaryFile temporary (file);
    bool written = false;

    {
        juce::FileOutputStream out (temporary.getFile(), 0);

        if (! out.openedOk())
        {
            failSave ("Failed to open file");
            return;
        }

        written = writeCache (out, tables);
    }

    if (written && ! temporary.overwriteTargetFileWithTemporary())
        failSave ("Failed to replace file.");
}
