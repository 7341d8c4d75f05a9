#include "engine/HarmonicSynthesiser.h"

#include "engine/WaveTables.h"

#include <cmath>
#include <utility>

namespace
{
constexpr uint32_t size = WaveTables::tableLength;
constexpr uint32_t mask = size - 1;
}

HarmonicSynthesiser::HarmonicSynthesiser()
    : spectrumReal (size), spectrumImaginary (size), real (size), imaginary (size),
      twiddleReal (size), twiddleImaginary (size), bitReversed (size)
{
    // The stage that combines blocks of `half` points reads its twiddles contiguously
    // from offset `half`: e^(i pi k / half) for k < half.
    for (uint32_t half = 1; half < size; half *= 2)
    {
        for (uint32_t k = 0; k < half; ++k)
        {
            const auto angle = 3.14159265358979323846 * k / half;
            twiddleReal[half + k] = std::cos (angle);
            twiddleImaginary[half + k] = std::sin (angle);
        }
    }

    for (uint32_t i = 0, j = 0; i < size; ++i)
    {
        bitReversed[i] = j;
        auto bit = size >> 1;

        for (; j & bit; bit >>= 1)
            j ^= bit;

        j |= bit;
    }
}

void HarmonicSynthesiser::clear()
{
    std::fill (spectrumReal.begin(), spectrumReal.end(), 0.0);
    std::fill (spectrumImaginary.begin(), spectrumImaginary.end(), 0.0);
}

void HarmonicSynthesiser::addHarmonic (uint32_t harmonic, double sineAmplitude, double cosineAmplitude)
{
    // a sin + b cos is the real part of (b - i a) e^(i h x).
    spectrumReal[harmonic & mask] += cosineAmplitude;
    spectrumImaginary[harmonic & mask] -= sineAmplitude;
}

void HarmonicSynthesiser::render (float* table)
{
    for (uint32_t i = 0; i < size; ++i)
    {
        real[bitReversed[i]] = spectrumReal[i];
        imaginary[bitReversed[i]] = spectrumImaginary[i];
    }

    transform();

    for (uint32_t i = 0; i < size; ++i)
        table[i] = (float) real[i];
}

void HarmonicSynthesiser::renderPair (HarmonicSynthesiser& first, float* firstTable,
                                      HarmonicSynthesiser& second, float* secondTable)
{
    // Each sum is the real part of a one-sided spectrum C; its Hermitian part
    // X[k] = (C[k] + conj C[-k]) / 2 transforms to that real signal exactly, so
    // X1 + i X2 transforms to x1 + i x2.
    const auto& c1r = first.spectrumReal;
    const auto& c1i = first.spectrumImaginary;
    const auto& c2r = second.spectrumReal;
    const auto& c2i = second.spectrumImaginary;

    for (uint32_t k = 0; k < size; ++k)
    {
        const auto mirror = (size - k) & mask;
        const auto x1r = 0.5 * (c1r[k] + c1r[mirror]), x1i = 0.5 * (c1i[k] - c1i[mirror]);
        const auto x2r = 0.5 * (c2r[k] + c2r[mirror]), x2i = 0.5 * (c2i[k] - c2i[mirror]);
        const auto to = first.bitReversed[k];
        first.real[to] = x1r - x2i;
        first.imaginary[to] = x1i + x2r;
    }

    first.transform();

    for (uint32_t i = 0; i < size; ++i)
    {
        firstTable[i] = (float) first.real[i];
        secondTable[i] = (float) first.imaginary[i];
    }
}

void HarmonicSynthesiser::transform()
{
    // In-place radix-2 decimation in time with e^(+i ...) twiddles: x[m] = sum of X[h] e^(2 pi i h m / N).
    auto* re = real.data();
    auto* im = imaginary.data();

    for (uint32_t half = 1; half < size; half *= 2)
    {
        const auto* wr = twiddleReal.data() + half;
        const auto* wi = twiddleImaginary.data() + half;

        for (uint32_t start = 0; start < size; start += 2 * half)
        {
            auto* topRe = re + start;
            auto* topIm = im + start;
            auto* bottomRe = topRe + half;
            auto* bottomIm = topIm + half;

            for (uint32_t k = 0; k < half; ++k)
            {
                const auto br = bottomRe[k] * wr[k] - bottomIm[k] * wi[k];
                const auto bi = bottomRe[k] * wi[k] + bottomIm[k] * wr[k];
                bottomRe[k] = topRe[k] - br;
                bottomIm[k] = topIm[k] - bi;
                topRe[k] += br;
                topIm[k] += bi;
            }
        }
    }
}
