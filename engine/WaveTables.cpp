#include "engine/WaveTables.h"

#include "engine/HarmonicSynthesiser.h"

#include <VeltSpectra/VeltSpectra.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr size_t spectrumRecordBytes = 12;

float largestMagnitude (const float* samples, size_t count) noexcept
{
    float peak = 0.0f;

    for (size_t i = 0; i < count; ++i)
        peak = std::max (peak, std::abs (samples[i]));

    return peak;
}

void scale (float* samples, size_t count, float factor) noexcept
{
    for (size_t i = 0; i < count; ++i)
        samples[i] *= factor;
}
}

void WaveTables::computeHarmonicCounts (double sampleRate)
{
    harmonicCounts.reset (new uint32_t[numNotes]);
    distinctCounts.reset (new uint32_t[numNotes]);
    noteTables.reset (new uint32_t[numNotes]);

    for (int note = 0; note < numNotes; ++note)
    {
        const auto n = (uint32_t) (std::pow (2.0, (note - 69) * (-1.0 / 12.0)) * sampleRate * (1.0 / 880.0));
        harmonicCounts[(size_t) note] = std::max (n, 1u);
    }

    distinctCount = 0;

    // Counts rise as notes fall, so each new count is the next, larger table of a family.
    for (int note = numNotes - 1; note >= 0; --note)
    {
        if (distinctCount == 0 || harmonicCounts[(size_t) note] != distinctCounts[distinctCount - 1])
            distinctCounts[distinctCount++] = harmonicCounts[(size_t) note];

        noteTables[(size_t) note] = distinctCount - 1;
    }

    tableCount = (numWaveforms - 1) * distinctCount + 1;
}

bool WaveTables::allocateWaveTables()
{
    if (pointers == nullptr && buffer == nullptr)
    {
        buffer.reset (static_cast<float*> (std::calloc ((size_t) tableCount * tableLength, sizeof (float))));
        pointers.reset (new const float*[numPointers]());

        if (buffer == nullptr)
        {
            freeWaveTables();
            return false;
        }
    }

    sawTables = tableAt (0);
    triangleTables = tableAt (distinctCount);
    sineTable = tableAt (2 * distinctCount);
    dwgsTables = tableAt (2 * distinctCount + 1);
    return true;
}

size_t WaveTables::getLayoutOffset (int row, int note) const noexcept
{
    uint32_t table = 0;

    if (row == sawRow)
        table = noteTables[(size_t) note];
    else if (row == triangleRow)
        table = distinctCount + noteTables[(size_t) note];
    else if (row == sineRow)
        table = 2 * distinctCount;
    else
        table = dwgsTableIndex (row - firstDwgsRow, noteTables[(size_t) note]);

    return (size_t) table * tableLength;
}

void WaveTables::pointRow (int row)
{
    for (int note = 0; note < numNotes; ++note)
        pointers[(size_t) (row * numNotes + note)] = buffer.get() + getLayoutOffset (row, note);
}

void WaveTables::normalise (uint32_t firstTable, uint32_t skipFirst)
{
    // One factor for the whole family keeps the poorer tables at their level relative
    // to the richer ones; the one-harmonic copy of the sine takes no part in the peak.
    const auto first = tableAt (firstTable);
    const auto measured = distinctCount > skipFirst ? first + (size_t) skipFirst * tableLength : first;
    const auto measuredTables = distinctCount > skipFirst ? distinctCount - skipFirst : distinctCount;
    const auto peak = largestMagnitude (measured, (size_t) measuredTables * tableLength);

    if (peak > 0.0f)
        scale (first, (size_t) distinctCount * tableLength, 1.0f / peak);
}

void WaveTables::generateBasicWaves()
{
    for (int j = 0; j < tableLength; ++j)
        sineTable[j] = (float) std::sin (j * 6.283185307 / tableLength);

    scale (sineTable, tableLength, 1.0f / largestMagnitude (sineTable, tableLength));

    // Each table of a family adds the harmonics between its count and the previous one's:
    // saw (-1)^(h+1) sin(h x) / h, triangle (-1)^((h-1)/2) sin(h x) / h^2 for odd h.
    const auto triangleStart = distinctCount;
    HarmonicSynthesiser saw, triangle;
    uint32_t harmonics = 0;

    for (uint32_t j = 0; j < distinctCount; ++j)
    {
        for (auto h = harmonics + 1; h <= distinctCounts[j]; ++h)
        {
            saw.addHarmonic (h, (h % 2 == 1 ? 1.0 : -1.0) / h, 0.0);

            if (h % 2 == 1)
                triangle.addHarmonic (h, (((h - 1) / 2) % 2 == 0 ? 1.0 : -1.0) / ((double) h * h), 0.0);
        }

        HarmonicSynthesiser::renderPair (saw, tableAt (j), triangle, tableAt (triangleStart + j));
        harmonics = distinctCounts[j];
    }

    normalise (0, 1);
    normalise (triangleStart, 1);

    pointRow (sawRow);
    pointRow (triangleRow);
    pointRow (sineRow);
}

void WaveTables::generateDwgsWaves()
{
    // Two waves at a time share each transform.
    HarmonicSynthesiser synthesisers[2];

    for (int wave = 0; wave < numDwgsWaves; wave += 2)
    {
        const auto count = std::min (2, numDwgsWaves - wave);
        uint32_t harmonics = 0;

        for (auto& synthesiser : synthesisers)
            synthesiser.clear();

        for (uint32_t j = 0; j < distinctCount; ++j)
        {
            // Harmonics from 8192 on have no data and are skipped.
            const auto last = std::min (distinctCounts[j], (uint32_t) numDwgsHarmonics - 1);

            for (int w = 0; w < count; ++w)
            {
                for (auto h = harmonics + 1; h <= last; ++h)
                {
                    float a, b;
                    getDwgsHarmonic (wave + w, (int) h, a, b);
                    synthesisers[w].addHarmonic (h, a, b);
                }
            }

            auto* first = tableAt (dwgsTableIndex (wave, j));

            if (count == 2)
                HarmonicSynthesiser::renderPair (synthesisers[0], first, synthesisers[1], tableAt (dwgsTableIndex (wave + 1, j)));
            else
                synthesisers[0].render (first);

            harmonics = std::max (harmonics, last);
        }

        for (int w = 0; w < count; ++w)
            pointRow (firstDwgsRow + wave + w);
    }
}

void WaveTables::getDwgsHarmonic (int wave, int harmonic, float& sineAmplitude, float& cosineAmplitude)
{
    const auto* record = VeltSpectra::dwgs_spectra_bin
                         + ((size_t) wave * numDwgsHarmonics + (size_t) harmonic) * spectrumRecordBytes;

    // The data is little-endian, as are the hosts this runs on.
    std::memcpy (&sineAmplitude, record + 4, sizeof (float));
    std::memcpy (&cosineAmplitude, record + 8, sizeof (float));
}

void WaveTables::freeWaveTables()
{
    pointers.reset();
    buffer.reset();
    sawTables = triangleTables = sineTable = dwgsTables = nullptr;
}

void WaveTables::freeHarmonicCounts()
{
    harmonicCounts.reset();
    distinctCounts.reset();
    noteTables.reset();
    distinctCount = 0;
    tableCount = 0;
}
