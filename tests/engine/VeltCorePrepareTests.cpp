#include "engine/VeltCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
std::unique_ptr<VeltCore> preparedCore (double sampleRate)
{
    auto core = std::make_unique<VeltCore>();
    core->init();
    core->prepare (sampleRate);
    return core;
}

struct OversamplingCase
{
    double sampleRate;
    int32_t oversampling;
};

class PrepareOversampling : public testing::TestWithParam<OversamplingCase> {};

TEST_P (PrepareOversampling, ChoosesTheFactorByRate)
{
    EXPECT_EQ (preparedCore (GetParam().sampleRate)->getOversampling(), GetParam().oversampling);
}

INSTANTIATE_TEST_SUITE_P (Rates, PrepareOversampling,
                          testing::Values (OversamplingCase { 44100.0, 4 }, OversamplingCase { 48000.0, 4 },
                                           OversamplingCase { 50000.0, 2 }, OversamplingCase { 88200.0, 2 },
                                           OversamplingCase { 96000.0, 2 }, OversamplingCase { 100000.0, 1 },
                                           OversamplingCase { 192000.0, 1 }));

TEST (Prepare, CutoffTableIsLimitedBelowNyquistOfTheHostRate)
{
    const auto at48k = preparedCore (48000.0);
    const auto tables48k = at48k->getPreparedTables();
    EXPECT_NEAR (tables48k.filterCutoff[172], 2.0 * 23999.0 / 192000.0, 1e-7);
    EXPECT_EQ (tables48k.filterCutoff[173], tables48k.filterCutoff[172]);
    EXPECT_EQ (tables48k.filterStage[173], tables48k.filterStage[172]);
    EXPECT_EQ (tables48k.filterFeedback[173], tables48k.filterFeedback[172]);
    EXPECT_NEAR (tables48k.filterCutoff[93], 2.0 * 440.0 / 192000.0, 1e-9);

    const auto at192k = preparedCore (192000.0);
    EXPECT_NEAR (at192k->getPreparedTables().filterCutoff[172], 0.4395, 1e-4);
}

TEST (Prepare, CurvesGiveTheirStageTimesAndRates)
{
    const double fs = 48000.0;
    const auto core = preparedCore (fs);
    const auto tables = core->getPreparedTables();

    EXPECT_NEAR (1.0 / (tables.attackCurve[0] * fs), 0.0028, 0.0001);
    EXPECT_NEAR (1.0 / (tables.attackCurve[100] * fs), 9.4, 0.05);
    EXPECT_NEAR (1.0 / (tables.decayReleaseCurve[0] * fs), 0.0088, 0.0001);
    EXPECT_NEAR (1.0 / (tables.decayReleaseCurve[100] * fs), 7.2, 0.05);
    EXPECT_NEAR (tables.lfoRateCurve[99] * fs, 98.01, 1e-3);
    EXPECT_EQ (tables.lfoRateCurve[100], tables.lfoRateCurve[99]);
    EXPECT_EQ (tables.glideCurve[0], 1.0f);
    EXPECT_NEAR (tables.glideCurve[100], 1.3889e-5, 1e-9);
    EXPECT_FLOAT_EQ (tables.pitchIncrements[69], (float) (440.0 / fs));
    EXPECT_FLOAT_EQ (tables.pitchIncrements[81], (float) (880.0 / fs));
}

TEST (Prepare, ReleaseTailFollowsTheRate)
{
    EXPECT_EQ (preparedCore (44100.0)->getDspState().releaseTailSamples, 8821);
    EXPECT_EQ (preparedCore (96000.0)->getDspState().releaseTailSamples, 19201);
}

TEST (Prepare, ALaterPrepareRecomputesForTheNewRate)
{
    auto core = preparedCore (44100.0);
    core->prepare (96000.0);

    EXPECT_EQ (core->getOversampling(), 2);
    EXPECT_EQ (core->getSampleRate(), 96000.0);
    EXPECT_FLOAT_EQ (core->getPreparedTables().pitchIncrements[69], (float) (440.0 / 96000.0));
    EXPECT_EQ (core->getDspState().releaseTailSamples, 19201);
}

TEST (Prepare, DecimatorAndEqualiserCoefficientsAtTheUsualRates)
{
    const auto core = preparedCore (44100.0);
    const auto& dsp = core->getDspState();
    const double w = 125663.70614 / (4 * 44100.0), s = std::sin (w), c = std::cos (w), n = 1.0 / (1.0 + s / 2.0);

    EXPECT_FLOAT_EQ (dsp.decimB0[0], (float) ((1.0 - c) * n / 2.0));
    EXPECT_FLOAT_EQ (dsp.decimB1[1], (float) ((1.0 - c) * n));
    EXPECT_FLOAT_EQ (dsp.decimA1[0], (float) (-2.0 * c * n));
    EXPECT_FLOAT_EQ (dsp.decimA2[1], (float) ((1.0 - s / 2.0) * n));
    EXPECT_DOUBLE_EQ (dsp.eqLowK, std::tan (3.14159265358979323846 * 250.0 / 44100.0));
    EXPECT_DOUBLE_EQ (dsp.eqHighK, std::tan (3.14159265358979323846 / 2.0 - 3.14159265358979323846 * 5000.0 / 44100.0));
    EXPECT_FLOAT_EQ (dsp.dcCoefficient[0], (float) (1.0 - 16.0 / 44100.0));
}

class LowRates : public testing::TestWithParam<double> {};

TEST_P (LowRates, KeepEveryCornerBelowTheNyquistFrequency)
{
    const auto core = preparedCore (GetParam());
    const auto& dsp = core->getDspState();

    // A stable second-order section has |a2| < 1 and |a1| < 1 + a2.
    EXPECT_LT (std::abs (dsp.decimA2[0]), 1.0f);
    EXPECT_LT (std::abs (dsp.decimA1[0]), 1.0f + dsp.decimA2[0]);
    EXPECT_GT (dsp.eqHighK, 0.0);
    EXPECT_TRUE (std::isfinite (dsp.eqLowK));
}

INSTANTIATE_TEST_SUITE_P (Rates, LowRates, testing::Values (8000.0, 10000.0, 11025.0, 16000.0));

TEST (Prepare, VibratoFilterAndSwitchesFollowTheRate)
{
    const double fs = 48000.0;
    const auto core = preparedCore (fs);
    const auto& dsp = core->getDspState();
    const auto t = std::tan (2.0 * 3.14159265358979323846 / fs);
    const auto a1 = (1.0 - t) / (1.0 + t);

    EXPECT_FLOAT_EQ (dsp.vibratoHpA1, (float) a1);
    EXPECT_FLOAT_EQ (dsp.vibratoHpB0, (float) (0.5 + 0.5 * a1));
    EXPECT_FLOAT_EQ (dsp.vibratoHpB1, (float) (-0.5 - 0.5 * a1));
    EXPECT_NEAR (-1.0 / std::log (dsp.vibratoSmoothing) / fs, 0.0096, 0.0001) << "time constant in seconds";
    EXPECT_EQ (dsp.glideSwitch, 1);
}
}
