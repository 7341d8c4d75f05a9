#pragma once

#include "engine/WaveTables.h"

#include <complex>
#include <cstring>
#include <vector>

namespace velt::test
{
/** The complex spectrum of one 8192-sample table (forward DFT, radix 2, double precision). */
inline std::vector<std::complex<double>> spectrumOf (const float* table)
{
    const size_t n = WaveTables::tableLength;
    std::vector<std::complex<double>> bins (n);

    for (size_t i = 0, j = 0; i < n; ++i)
    {
        bins[j] = table[i];
        // bit-reversed order
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
    }

    for (size_t size = 2; size <= n; size *= 2)
    {
        const auto step = std::polar (1.0, -2.0 * 3.14159265358979323846 / (double) size);

        for (size_t start = 0; start < n; start += size)
        {
            std::complex<double> w = 1.0;

            for (size_t k = 0; k < size / 2; ++k, w *= step)
            {
                const auto a = bins[start + k];
                const auto b = bins[start + k + size / 2] * w;
                bins[start + k] = a + b;
                bins[start + k + size / 2] = a - b;
            }
        }
    }

    return bins;
}

/** Sine and cosine amplitude of harmonic h as the table holds them. */
inline std::complex<double> harmonicOf (const std::vector<std::complex<double>>& bins, size_t h)
{
    // x = a sin + b cos gives bin h = N/2 (b - i a).
    const auto bin = bins[h] * (2.0 / (double) WaveTables::tableLength);
    return { -bin.imag(), bin.real() };
}

/** Largest harmonic amplitude above `lastHarmonic` (up to Nyquist), and the DC level. */
inline double largestAbove (const std::vector<std::complex<double>>& bins, size_t lastHarmonic)
{
    double largest = std::abs (bins[0]) / (double) WaveTables::tableLength;

    for (size_t h = lastHarmonic + 1; h <= WaveTables::tableLength / 2; ++h)
        largest = std::max (largest, std::abs (bins[h]) * 2.0 / (double) WaveTables::tableLength);

    return largest;
}

/** Builds a complete set the way the loader does when there is no cache, without touching files. */
inline void generateAll (WaveTables& tables, double sampleRate)
{
    tables.computeHarmonicCounts (sampleRate);
    tables.allocateWaveTables();
    tables.generateBasicWaves();
    tables.generateDwgsWaves();
}

inline bool sameTables (const WaveTables& a, const WaveTables& b)
{
    if (a.getTableCount() != b.getTableCount())
        return false;

    for (int i = 0; i < WaveTables::numPointers; ++i)
        if (a.getPointerTable()[i] - a.getBuffer() != b.getPointerTable()[i] - b.getBuffer())
            return false;

    return std::memcmp (a.getBuffer(), b.getBuffer(), a.getBufferFloats() * sizeof (float)) == 0;
}
}
