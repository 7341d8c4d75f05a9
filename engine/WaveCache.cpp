#include "engine/WaveCache.h"

#include "files/RegularFile.h"
#include "files/SafeFileWriter.h"
#include "files/StaleTemporaries.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
constexpr uint32_t magicWord = 0x77766361;   // "wvca" when written big-endian
constexpr uint32_t headerBytesAfterSize = 16 + sizeof (int32_t) * WaveTables::numPointers;
constexpr size_t chunkBytes = 8u << 20;
constexpr uint32_t cacheVersion = 0;

// Generated samples stay within about 1.23 at every rate; beyond this (or not finite) is damage.
constexpr float largestSample = 2.0f;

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

bool readWord (RegularFile::Reader& in, uint32_t& word)
{
    char bytes[4];

    if (! in.readFully (bytes, sizeof (bytes)))
        return false;

    word = juce::ByteOrder::littleEndianInt (bytes);
    return true;
}

/** True when every sample is finite and within largestSample. */
bool samplesAreSound (const float* samples, size_t count) noexcept
{
    for (size_t i = 0; i < count; ++i)
        if (! (std::abs (samples[i]) <= largestSample))
            return false;

    return true;
}

// The stream is unbuffered, so each call is one checked write to the file.
bool writeFully (juce::OutputStream& out, const void* source, uint64_t bytes)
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

bool writeWord (juce::OutputStream& out, uint32_t word)
{
    const auto littleEndian = juce::ByteOrder::swapIfBigEndian (word);
    return writeFully (out, &littleEndian, sizeof (littleEndian));
}

bool writeCache (juce::OutputStream& out, const WaveTables& tables)
{
    const auto dataBytes = bufferBytes (tables);

    if (! writeWord (out, juce::ByteOrder::swapIfLittleEndian (magicWord)))
        return failSave ("Failed to write header.");
    if (! writeWord (out, (uint32_t) (headerBytesAfterSize + dataBytes)))
        return failSave ("Failed to write size.");
    if (! writeWord (out, cacheVersion))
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

    return true;
}
}

juce::File WaveCache::getCacheFile (const juce::File& folder)
{
    return folder.getFullPathName().isEmpty() ? juce::File() : folder.getChildFile (cacheFileName);
}

bool WaveCache::loadWave (WaveTables& tables, const juce::File& folder)
{
    if (tables.getTableCount() == 0 || ! tables.isAllocated())
        return failLoad ("# of total waveforms is 0.");

    const auto file = getCacheFile (folder);

    if (file.getFullPathName().isEmpty())
        return failLoad ("path not found.");

    // Saves killed on the way leave their temporary files here.
    StaleTemporaries::remove (file);

    // Only a regular file is opened, without waiting: a FIFO or a device here must not stall
    // the loading thread and every core waiting for the tables.
    RegularFile::Reader in;
    const auto opened = RegularFile::open (file, std::numeric_limits<int64_t>::max(), in);

    if (opened == RegularFile::Status::notRegular)
        return failLoad ("not a regular file.");

    if (opened != RegularFile::Status::ok)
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
    if (word != cacheVersion)
        return failLoad ("version is not valid.");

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

    if (! in.readFully (offsets.get(), sizeof (int32_t) * WaveTables::numPointers))
        return failLoad ("Failed to read offset.");

    // The layout follows from the build rate alone, so every offset must be the one it gives.
    auto* pointers = tables.getPointerTable();

    for (int i = 0; i < WaveTables::numPointers; ++i)
    {
        const auto offset = (int32_t) juce::ByteOrder::littleEndianInt (offsets.get() + sizeof (int32_t) * (size_t) i);

        if (offset < 0 || (size_t) offset != tables.getLayoutOffset (i / WaveTables::numNotes, i % WaveTables::numNotes))
            return failLoad ("offset out of range.");

        pointers[i] = tables.getBuffer() + offset;
    }

    for (uint64_t done = 0; done < dataBytes; done += chunkBytes)
    {
        const auto bytes = (size_t) std::min<uint64_t> (chunkBytes, dataBytes - done);
        auto* chunk = tables.getBuffer() + done / sizeof (float);

        if (! in.readFully (chunk, bytes))
            return failLoad ("Failed to read wave data.");

        if (! samplesAreSound (chunk, bytes / sizeof (float)))
            return failLoad ("wave data out of range.");
    }

    return true;
}

void WaveCache::saveWaveCache (const WaveTables& tables, const juce::File& folder)
{
    const auto file = getCacheFile (folder);

    if (file.getFullPathName().isEmpty())
    {
        failSave ("Failed to obtain path.");
        return;
    }

    file.getParentDirectory().createDirectory();

    // Written beside the cache and renamed over it only when complete and on the disk, so a
    // full disk or a crash never leaves a truncated cache that every later start would reject.
    bool opened = false, written = false;
    const auto replaced = SafeFileWriter::write (file, [&] (juce::OutputStream& out)
    {
        opened = true;
        written = writeCache (out, tables);
        return written;
    }, 0);

    if (! opened)
        failSave ("Failed to open file");
    else if (written && ! replaced)
        failSave ("Failed to replace file.");
}
