#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

/** One set of band-limited single-cycle waves of 8192 samples.

    Every waveform exists once for each distinct harmonic count that some MIDI
    note can play below the Nyquist frequency of the build rate, and a pointer
    table gives, for each of 60 waveform rows and 192 notes, the table to read.
    Rows: 0 saw, 1 triangle, 2 sine, 3..59 the 57 harmonic-table (DWGS) waves.

    The float buffer holds T = 59 D + 1 tables back to back: D saw tables, D
    triangle tables, the sine table, then D tables for each DWGS wave; within a
    family the first table holds one harmonic and each next one holds more.

    Building is single-threaded work done by the loader; SharedWaveTables
    decides who builds and when the tables may be freed.
*/
class WaveTables
{
public:
    static constexpr int numWaveforms = 60;
    static constexpr int numNotes = 192;
    static constexpr int numPointers = numWaveforms * numNotes;
    static constexpr int tableLength = 8192;
    static constexpr int numDwgsWaves = 57;
    static constexpr int numDwgsHarmonics = 8192;
    static constexpr int sawRow = 0;
    static constexpr int triangleRow = 1;
    static constexpr int sineRow = 2;
    static constexpr int firstDwgsRow = 3;

    WaveTables() = default;
    WaveTables (const WaveTables&) = delete;
    WaveTables& operator= (const WaveTables&) = delete;

    /** Fills the 192 harmonic counts and the distinct count D for a build sample rate. */
    void computeHarmonicCounts (double sampleRate);

    /** Allocates the pointer table and the zero-filled float buffer of T tables when they do
        not exist yet, and sets the section starts. False when the memory cannot be had. */
    bool allocateWaveTables();

    /** Sine, saw and triangle tables and rows 0..2 of the pointer table. */
    void generateBasicWaves();

    /** The 57 DWGS waves from their embedded spectra and rows 3..59 of the pointer table. */
    void generateDwgsWaves();

    void freeWaveTables();
    void freeHarmonicCounts();

    /** Sine and cosine amplitude of harmonic h (1..8191) of DWGS wave k, from the embedded data. */
    static void getDwgsHarmonic (int wave, int harmonic, float& sineAmplitude, float& cosineAmplitude);

    /** Where entry (row, note) of the pointer table points, in floats from the buffer's start:
        the family's first table plus the note's table within the family (the sine has one). */
    size_t getLayoutOffset (int row, int note) const noexcept;

    uint32_t getHarmonicCount (int note) const noexcept { return harmonicCounts[(size_t) note]; }
    bool hasHarmonicCounts() const noexcept { return harmonicCounts != nullptr; }
    uint32_t getDistinctCount() const noexcept { return distinctCount; }
    uint32_t getTableCount() const noexcept { return tableCount; }
    size_t getBufferFloats() const noexcept { return (size_t) tableCount * tableLength; }

    bool isAllocated() const noexcept { return buffer != nullptr && pointers != nullptr; }
    float* getBuffer() noexcept { return buffer.get(); }
    const float* getBuffer() const noexcept { return buffer.get(); }

    /** numPointers entries, row-major: entry row * 192 + note. */
    const float** getPointerTable() noexcept { return pointers.get(); }
    const float* const* getPointerTable() const noexcept { return pointers.get(); }
    const float* getTable (int row, int note) const noexcept { return pointers[(size_t) (row * numNotes + note)]; }

    const float* getSawTables() const noexcept { return sawTables; }
    const float* getTriangleTables() const noexcept { return triangleTables; }
    const float* getSineTable() const noexcept { return sineTable; }
    const float* getDwgsTables() const noexcept { return dwgsTables; }

private:
    struct FreeDeleter
    {
        void operator() (void* p) const noexcept { std::free (p); }
    };

    float* tableAt (uint32_t index) noexcept { return buffer.get() + (size_t) index * tableLength; }
    uint32_t dwgsTableIndex (int wave, uint32_t j) const noexcept { return 2 * distinctCount + 1 + (uint32_t) wave * distinctCount + j; }
    void pointRow (int row);
    void normalise (uint32_t firstTable, uint32_t skipFirst);

    std::unique_ptr<uint32_t[]> harmonicCounts;
    std::unique_ptr<uint32_t[]> distinctCounts;   // ascending: distinctCounts[j] is the count of table j of a family
    std::unique_ptr<uint32_t[]> noteTables;       // per note: j of the table whose count is the note's
    uint32_t distinctCount = 0;
    uint32_t tableCount = 0;

    std::unique_ptr<float[], FreeDeleter> buffer;
    std::unique_ptr<const float*[]> pointers;

    float* sawTables = nullptr;
    float* triangleTables = nullptr;
    float* sineTable = nullptr;
    float* dwgsTables = nullptr;
};
