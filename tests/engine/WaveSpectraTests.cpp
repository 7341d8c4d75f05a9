#include "engine/VeltCore.h"
#include "engine/WaveTables.h"

#include <VeltSpectra/VeltSpectra.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace
{
double energy (int wave, int from, int to)
{
    double sum = 0.0;

    for (int h = from; h <= to; ++h)
    {
        float a, b;
        WaveTables::getDwgsHarmonic (wave, h, a, b);
        sum += (double) a * a + (double) b * b;
    }

    return sum;
}

double oddShare (int wave, int upTo)
{
    double odd = 0.0;

    for (int h = 1; h <= upTo; h += 2)
        odd += energy (wave, h, h);

    return odd / energy (wave, 1, upTo);
}

int strongestHarmonic (int wave, int upTo)
{
    int best = 1;

    for (int h = 2; h <= upTo; ++h)
        if (energy (wave, h, h) > energy (wave, best, best))
            best = h;

    return best;
}

TEST (WaveSpectra, ResourceHoldsOneRecordPerHarmonicOfEveryWave)
{
    ASSERT_EQ (VeltSpectra::dwgs_spectra_binSize, 57 * 8192 * 12);

    for (int wave = 0; wave < WaveTables::numDwgsWaves; ++wave)
    {
        for (const int h : { 0, 1, 2, 4095, 8191 })
        {
            const auto* record = VeltSpectra::dwgs_spectra_bin + ((size_t) wave * 8192 + (size_t) h) * 12;
            int32_t number = -1;
            std::memcpy (&number, record, sizeof (number)); // little-endian, as the host
            EXPECT_EQ (number, h) << "wave " << wave;
        }

        float a, b;
        WaveTables::getDwgsHarmonic (wave, 1, a, b);
        EXPECT_GT (std::hypot (a, b) + energy (wave, 2, 20), 0.0) << "wave " << wave << " has sound";
    }
}

TEST (WaveSpectra, NamedWavesResembleTheirInstruments)
{
    const int clarinet = 1, brightSaw = 2, oboe = 4, trombone = 5, trumpet = 6;

    EXPECT_GT (oddShare (clarinet, 9), 0.99) << "the clarinet's low spectrum is odd harmonics";
    EXPECT_LT (oddShare (0, 9), 0.9) << "the saxophone has even harmonics too";

    float a1, b1, a10, b10;
    WaveTables::getDwgsHarmonic (brightSaw, 1, a1, b1);
    WaveTables::getDwgsHarmonic (brightSaw, 10, a10, b10);
    EXPECT_GT (std::hypot (a10, b10) * 10.0, std::hypot (a1, b1)) << "brighter than 1/h";

    EXPECT_GT (strongestHarmonic (oboe, 20), 1) << "the oboe's formant lies above its fundamental";
    EXPECT_GT (strongestHarmonic (trumpet, 20), strongestHarmonic (trombone, 20)) << "the trumpet is brighter";
}

TEST (WaveSpectra, EveryWaveDiffersFromEveryOther)
{
    for (int i = 0; i < WaveTables::numDwgsWaves; ++i)
    {
        for (int j = i + 1; j < WaveTables::numDwgsWaves; ++j)
        {
            double difference = 0.0, level = 0.0;

            for (int h = 1; h < 64; ++h)
            {
                float ai, bi, aj, bj;
                WaveTables::getDwgsHarmonic (i, h, ai, bi);
                WaveTables::getDwgsHarmonic (j, h, aj, bj);
                const auto magnitudeI = std::hypot (ai, bi), magnitudeJ = std::hypot (aj, bj);
                difference += std::abs (magnitudeI - magnitudeJ);
                level += magnitudeI + magnitudeJ;
            }

            EXPECT_GT (difference / level, 0.05) << "waves " << i << " and " << j;
        }
    }
}

TEST (WaveSpectra, EveryWaveHasItsOwnLabelInTheWaveformList)
{
    uint32_t count = 0;
    const auto* labels = VeltCore::getChoiceLabels (130, count);
    ASSERT_EQ (count, 62u);

    const std::string named[] = { "ASax", "Clarinet", "D50Saw", "Harmonica", "Oboe", "Tb", "Tp" };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (labels[5 + i], named[i]);

    std::set<std::string> distinct;
    for (uint32_t i = 12; i < count; ++i)
    {
        const std::string label = labels[i];
        EXPECT_TRUE (distinct.insert (label).second) << label;
        EXPECT_EQ (label.find_first_not_of ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"), std::string::npos) << label;
    }

    // Four runs of nine variants numbered 0 to 8.
    for (const uint32_t start : { 25u, 34u, 44u, 53u })
    {
        const std::string first = labels[start];
        const auto prefix = first.substr (0, first.size() - 1);

        for (uint32_t v = 0; v < 9; ++v)
            EXPECT_EQ (labels[start + v], prefix + std::to_string (v));
    }
}
}
