#include "app/folders/DataFolders.h"
#include "engine/WaveTables.h"
#include "engine/WaveCache.h"
#include "tests/engine/WaveTableTestSupport.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/waves/SharedWaveCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
struct CountCase
{
    double sampleRate;
    uint32_t distinct;
    uint32_t tables;
};

class HarmonicCounts : public testing::TestWithParam<CountCase> {};

TEST_P (HarmonicCounts, DistinctAndTableCountsFollowTheRate)
{
    WaveTables tables;
    tables.computeHarmonicCounts (GetParam().sampleRate);

    EXPECT_EQ (tables.getDistinctCount(), GetParam().distinct);
    EXPECT_EQ (tables.getTableCount(), GetParam().tables);

    for (int note = 1; note < WaveTables::numNotes; ++note)
        EXPECT_LE (tables.getHarmonicCount (note), tables.getHarmonicCount (note - 1)) << note;
}

INSTANTIATE_TEST_SUITE_P (Rates, HarmonicCounts,
                          testing::Values (CountCase { 44100.0, 104, 6137 },
                                           CountCase { 48000.0, 106, 6255 },
                                           CountCase { 96000.0, 118, 6963 }));

TEST (HarmonicCountsAt44100, MatchTheNotesFundamentals)
{
    WaveTables tables;
    tables.computeHarmonicCounts (44100.0);

    EXPECT_EQ (tables.getHarmonicCount (0), 2696u);
    EXPECT_EQ (tables.getHarmonicCount (69), 50u);
    EXPECT_EQ (tables.getHarmonicCount (124), 2u);

    for (int note = 125; note < WaveTables::numNotes; ++note)
        EXPECT_EQ (tables.getHarmonicCount (note), 1u) << note;

    EXPECT_EQ ((uint64_t) tables.getBufferFloats() * sizeof (float), 201097216u);
}

/* One full set at 44.1 kHz for the tests below. It is generated once per build folder
   (linkSharedWaveCache) and read from that cache by every test process; the cache tests
   show that a loaded set is bit-identical to a generated one. */
void loadFullRateTables (WaveTables& tables)
{
    velt::test::TemporaryHome home;
    velt::test::linkSharedWaveCache (home.getFolder());

    tables.computeHarmonicCounts (44100.0);
    tables.allocateWaveTables();

    if (! WaveCache::loadWave (tables, locateAppDataProductFolder()))
        velt::test::generateAll (tables, 44100.0);
}

const WaveTables& fullRateTables()
{
    static WaveTables tables;
    static const bool loaded = (loadFullRateTables (tables), true);
    (void) loaded;
    return tables;
}

size_t tableIndex (const WaveTables& tables, int row, int note)
{
    return (size_t) (tables.getTable (row, note) - tables.getBuffer()) / WaveTables::tableLength;
}

TEST (WaveTablesAt44100, RowsPointAtTheRichestTableEachNoteCanPlay)
{
    const auto& tables = fullRateTables();
    const auto d = tables.getDistinctCount();

    EXPECT_EQ (tableIndex (tables, WaveTables::sawRow, 0), d - 1);
    EXPECT_EQ (tableIndex (tables, WaveTables::sawRow, 125), 0u);
    EXPECT_EQ (tableIndex (tables, WaveTables::sawRow, 191), 0u);
    EXPECT_EQ (tables.getTable (WaveTables::triangleRow, 0), tables.getTriangleTables() + (size_t) (d - 1) * WaveTables::tableLength);

    for (int row = 0; row < WaveTables::numWaveforms; ++row)
    {
        std::set<const float*> distinct;

        for (int note = 0; note < WaveTables::numNotes; ++note)
            distinct.insert (tables.getTable (row, note));

        EXPECT_EQ (distinct.size(), row == WaveTables::sineRow ? 1u : (size_t) d) << "row " << row;
    }

    EXPECT_EQ (tables.getTable (WaveTables::sineRow, 40), tables.getSineTable());
    EXPECT_EQ (tables.getTable (WaveTables::firstDwgsRow, 0), tables.getDwgsTables() + (size_t) (d - 1) * WaveTables::tableLength);
    EXPECT_EQ (tables.getTable (WaveTables::numWaveforms - 1, 191) + (size_t) (d) * WaveTables::tableLength,
               tables.getBuffer() + tables.getBufferFloats());
}

TEST (WaveTablesAt44100, SawAndTriangleHoldExactlyTheirHarmonics)
{
    const auto& tables = fullRateTables();

    // Notes with 1, 2, 3, 50 and 2696 harmonics.
    for (const int note : { 191, 124, 110, 69, 0 })
    {
        const auto harmonics = tables.getHarmonicCount (note);
        const auto saw = velt::test::spectrumOf (tables.getTable (WaveTables::sawRow, note));
        const auto triangle = velt::test::spectrumOf (tables.getTable (WaveTables::triangleRow, note));
        const auto sawScale = std::abs (velt::test::harmonicOf (saw, 1));
        const auto triangleScale = std::abs (velt::test::harmonicOf (triangle, 1));

        for (size_t h = 1; h <= harmonics; ++h)
        {
            const auto sawExpected = (h % 2 == 1 ? 1.0 : -1.0) / (double) h;
            EXPECT_NEAR (velt::test::harmonicOf (saw, h).real() / sawScale, sawExpected, 1e-5) << note << " saw h " << h;

            const auto triangleExpected = h % 2 == 0 ? 0.0 : (((h - 1) / 2) % 2 == 0 ? 1.0 : -1.0) / (double) (h * h);
            EXPECT_NEAR (velt::test::harmonicOf (triangle, h).real() / triangleScale, triangleExpected, 1e-5) << note << " tri h " << h;
        }

        EXPECT_LT (velt::test::largestAbove (saw, harmonics), 1e-6) << "saw at note " << note;
        EXPECT_LT (velt::test::largestAbove (triangle, harmonics), 1e-6) << "triangle at note " << note;
    }
}

TEST (WaveTablesAt44100, FamiliesAreNormalisedByTheirRicherTables)
{
    const auto& tables = fullRateTables();
    const auto* sine = tables.getSineTable();
    const auto* sawOne = tables.getTable (WaveTables::sawRow, 191);
    const auto* triangleOne = tables.getTable (WaveTables::triangleRow, 191);
    const auto* triangleTwo = tables.getTable (WaveTables::triangleRow, 124);

    EXPECT_EQ (sine[0], 0.0f);
    EXPECT_EQ (sine[2048], 1.0f);
    EXPECT_EQ (tables.getTable (WaveTables::sawRow, 124) - sawOne, WaveTables::tableLength) << "two harmonics: next table";

    float sawPeak = 0.0f, trianglePeak = 0.0f;
    const auto d = tables.getDistinctCount();

    for (size_t i = WaveTables::tableLength; i < (size_t) d * WaveTables::tableLength; ++i)
    {
        sawPeak = std::max (sawPeak, std::abs (tables.getSawTables()[i]));
        trianglePeak = std::max (trianglePeak, std::abs (tables.getTriangleTables()[i]));
    }

    EXPECT_FLOAT_EQ (sawPeak, 1.0f);
    EXPECT_FLOAT_EQ (trianglePeak, 1.0f);

    const auto sawFactor = sawOne[2048];
    EXPECT_LT (sawFactor, 1.0f) << "the one-harmonic saw is quieter than the rest";

    for (int m = 0; m < WaveTables::tableLength; ++m)
    {
        ASSERT_NEAR (sawOne[m], sine[m] * sawFactor, 1e-6f) << m;
        ASSERT_EQ (triangleTwo[m], triangleOne[m]) << "even harmonics add nothing to the triangle";
    }

    const auto* richSaw = tables.getTable (WaveTables::sawRow, 0);
    EXPECT_EQ (richSaw[0], 0.0f);
    EXPECT_GT (richSaw[1], 0.0f) << "the saw rises from phase 0";

    const auto* richTriangle = tables.getTable (WaveTables::triangleRow, 0);
    EXPECT_EQ (std::max_element (richTriangle, richTriangle + WaveTables::tableLength) - richTriangle, 2048);
}

TEST (WaveTablesAt44100, DwgsWavesCarryTheirSpectrumUpToTheTableLimit)
{
    const auto& tables = fullRateTables();

    for (const int wave : { 0, 1, 6, 28, 56 })
    {
        for (const int note : { 0, 69, 191 })
        {
            const auto harmonics = tables.getHarmonicCount (note);
            const auto bins = velt::test::spectrumOf (tables.getTable (WaveTables::firstDwgsRow + wave, note));

            for (size_t h = 1; h <= harmonics; ++h)
            {
                float a, b;
                WaveTables::getDwgsHarmonic (wave, (int) h, a, b);
                const auto actual = velt::test::harmonicOf (bins, h);
                ASSERT_NEAR (actual.real(), a, 2e-6) << "wave " << wave << " note " << note << " h " << h;
                ASSERT_NEAR (actual.imag(), b, 2e-6) << "wave " << wave << " note " << note << " h " << h;
            }

            EXPECT_LT (velt::test::largestAbove (bins, harmonics), 1e-6) << "wave " << wave << " note " << note;
        }
    }
}
}
