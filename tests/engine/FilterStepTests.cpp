#include "VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>

namespace
{
using velt::test::VoiceRig;

enum class Type { lowPass24, lowPass12, highPass12, bandPass12 };

void setType (VoiceRig& rig, int lane, Type type)
{
    auto& dsp = rig.dsp;
    const float* outputs[] = { dsp.filterOutLowPass24, dsp.filterOutLowPass12, dsp.filterOutHighPass12, dsp.filterOutBandPass12 };
    const int t = static_cast<int> (type);
    dsp.filterOutputSelect[lane] = outputs[t] + lane;
    dsp.filterCutoffOffset[lane] = t == 0 ? 0.598f : 0.2f;
    dsp.filterFeedbackMax[lane] = t == 0 ? 10.0f : 4.268017f;
    dsp.filterOutputBoost[lane] = t == 0 ? 3.5f : 1.4f;
    dsp.filterCompensate[lane] = t == 2 ? 0 : -1;
}

/** Gain of both ladders for a small sine at frequency hz, after settling. */
std::pair<double, double> gainsAt (VoiceRig& rig, double hz)
{
    velt::voice::resetFilters (rig.dsp);
    rig.dsp.filterTwoInput = rig.dsp.bus2; // filter 2 straight on bus 2, no delay
    const double subRate = rig.sampleRate * rig.oversampling;
    const double w = 2.0 * M_PI * hz / subRate;
    const int settle = static_cast<int> (subRate * 0.01) + static_cast<int> (2.0 / (w / (2.0 * M_PI)));
    const int periods = std::max (4, static_cast<int> (hz * 0.005));
    const int window = static_cast<int> (std::round (periods * subRate / hz));
    std::complex<double> in, out1, out2;
    long n = 0;
    const int total = settle + window;
    for (int i = 0; i < total / rig.oversampling + 1; ++i)
    {
        for (int j = 0; j < rig.oversampling; ++j, ++n)
        {
            const float x = static_cast<float> (0.01 * std::sin (w * n));
            rig.dsp.bus1[j] = x;
            rig.dsp.bus2[j] = x;
        }
        velt::voice::setUpFilters (rig.dsp, rig.filterTables());
        velt::voice::runFilterLanes<velt::simd::VectorLanes> (rig.dsp, rig.oversampling);
        for (int j = 0; j < rig.oversampling; ++j)
        {
            const long m = n - rig.oversampling + j;
            if (m >= settle && m < total)
            {
                const auto e = std::polar (1.0, -w * m);
                in += e * static_cast<double> (rig.dsp.bus1[j]);
                out1 += e * static_cast<double> (rig.dsp.filterOneOut[j]);
                out2 += e * static_cast<double> (rig.dsp.filterTwoOut[j]);
            }
        }
    }
    return { std::abs (out1) / std::abs (in), std::abs (out2) / std::abs (in) };
}

double decibels (double gain) { return 20.0 * std::log10 (gain); }
double noteHz (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }

/** The note at which filter 1's gain falls 3 dB below its passband gain. */
double minusThreeDbNote (VoiceRig& rig, Type type, double around)
{
    const bool lowPass = type != Type::highPass12;
    const double passband = decibels (gainsAt (rig, noteHz (around + (lowPass ? -40.0 : 36.0))).first);
    double lo = around - 24.0, hi = around + 24.0;
    for (int step = 0; step < 14; ++step)
    {
        const double mid = 0.5 * (lo + hi);
        const bool above = decibels (gainsAt (rig, noteHz (mid)).first) - passband > -3.0103;
        (above == lowPass ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

struct ResponseCase
{
    Type type;
    double cutoffOffset; // semitones the type adds to the cutoff note
    double stages;       // one-pole stages of the response
};

// Each stage is a one-pole at the cutoff table's frequency; n equal poles meet
// -3 dB where each gives 3/n dB, a factor sqrt (2^(1/n) - 1) from the pole.
double cascadeOffset (double stages, bool lowPass)
{
    const double ratio = std::sqrt (std::pow (2.0, 1.0 / stages) - 1.0);
    return 12.0 * std::log2 (lowPass ? ratio : 1.0 / ratio);
}

TEST (FilterStep, MinusThreeDbPointsFollowTheCutoffTableAtResonanceZero)
{
    const ResponseCase cases[] = { { Type::lowPass24, 0.598, 4.0 }, { Type::lowPass12, 0.2, 2.0 }, { Type::highPass12, 0.2, 2.0 } };
    for (const double rate : { 44100.0, 96000.0 })
    {
        for (const auto& c : cases)
        {
            for (const float note : { 48.0f, 72.0f, 96.0f })
            {
                VoiceRig rig (rate);
                setType (rig, 0, c.type);
                rig.dsp.filterFrequency[0] = note;
                const bool lowPass = c.type != Type::highPass12;
                const double expected = note + c.cutoffOffset + cascadeOffset (c.stages, lowPass);
                // The high-pass is the digital complement of two stages and lands
                // a little below its analog prototype.
                const double tolerance = lowPass ? 0.5 : 0.75;
                EXPECT_NEAR (minusThreeDbNote (rig, c.type, expected), expected, tolerance)
                    << "type " << static_cast<int> (c.type) << ", note " << note << ", " << rate << " Hz";
            }
        }
    }
}

TEST (FilterStep, SlopesAreTwelveAndTwentyFourDbPerOctave)
{
    struct SlopeCase
    {
        Type type;
        double octaveFrom; // octaves from the cutoff frequency
        double dbPerOctave;
    };
    const SlopeCase cases[] = { { Type::lowPass24, 3.0, 24.0 }, { Type::lowPass12, 3.0, 12.0 }, { Type::highPass12, -3.0, 12.0 } };

    for (const auto& c : cases)
    {
        VoiceRig rig (48000.0);
        setType (rig, 0, c.type);
        setType (rig, 1, c.type);
        rig.dsp.filterFrequency[0] = rig.dsp.filterFrequency[1] = 60.0f;
        const double cutoffHz = noteHz (60.0);
        const double nearHz = cutoffHz * std::pow (2.0, c.octaveFrom);
        const double farHz = nearHz * (c.octaveFrom > 0.0 ? 2.0 : 0.5);
        const auto nearGain = gainsAt (rig, nearHz);
        const auto farGain = gainsAt (rig, farHz);
        EXPECT_NEAR (decibels (nearGain.first) - decibels (farGain.first), c.dbPerOctave, 1.5) << static_cast<int> (c.type);
        EXPECT_NEAR (decibels (nearGain.second) - decibels (farGain.second), c.dbPerOctave, 1.5) << static_cast<int> (c.type);
    }
}

TEST (FilterStep, KeyTrackingMovesTheCutoffWithThePlayedNote)
{
    // Key track 1: 1.25 semitones of cutoff per semitone of pitch away from middle C.
    for (const float note : { 72.0f, 48.0f })
    {
        VoiceRig rig (48000.0);
        setType (rig, 0, Type::lowPass12);
        rig.dsp.filterFrequency[0] = 60.0f;
        rig.dsp.pitchSum = note;
        const double fixed = minusThreeDbNote (rig, Type::lowPass12, 52.5);
        rig.dsp.filterKeyTrack[0] = 1.0f;
        const double tracked = minusThreeDbNote (rig, Type::lowPass12, 52.5 + (note - 60.0f) * 1.25);
        EXPECT_NEAR (tracked - fixed, (note - 60.0f) * 1.25, 0.1) << "note " << note;
    }
}

/** Feeds an impulse into both buses and reports where it first shows in each path. */
std::pair<int, int> firstSubSampleOnPaths (int connection)
{
    VoiceRig rig (48000.0);
    auto& dsp = rig.dsp;
    for (int lane = 0; lane < 2; ++lane)
    {
        setType (rig, lane, Type::lowPass12);
        dsp.filterFrequency[lane] = 140.0f; // wide open
    }
    // The three connections as the connection setter installs them.
    const float* twoInputs[] = { dsp.filterOneDelayed, dsp.busTwoDelayed, dsp.busTwoDelayed };
    const float* path2Sources[] = { dsp.silentBuffer, dsp.silentBuffer, dsp.filterTwoOut };
    const float gains1[] = { 0.0f, 1.0f, 1.0f };
    const float gains2[] = { 1.0f, 1.0f, 0.0f };
    dsp.filterTwoInput = twoInputs[connection];
    dsp.path2Source = path2Sources[connection];
    dsp.filterConnectionGain1 = gains1[connection];
    dsp.filterConnectionGain2 = gains2[connection];

    int first1 = -1, first2 = -1;
    for (int i = 0; i < 8; ++i)
    {
        for (int j = 0; j < rig.oversampling; ++j)
        {
            const bool impulse = i == 0 && j == 0;
            dsp.bus1[j] = impulse ? 0.5f : 0.0f;
            dsp.bus2[j] = connection == 0 ? 0.0f : dsp.bus1[j];
        }
        velt::voice::setUpFilters (dsp, rig.filterTables());
        velt::voice::runFilterLanes<velt::simd::VectorLanes> (dsp, rig.oversampling);
        for (int j = 0; j < rig.oversampling; ++j)
        {
            const int n = i * rig.oversampling + j;
            if (first1 < 0 && dsp.path1[j] != 0.0f)
                first1 = n;
            if (first2 < 0 && dsp.path2[j] != 0.0f)
                first2 = n;
        }
    }
    return { first1, first2 };
}

TEST (FilterStep, ConnectionsRouteTheFiltersOneOutputSampleLate)
{
    // Serial: filter 2 filters filter 1's previous output sample, so the impulse
    // reaches path 1 through both ladders one output sample (4 sub-samples) late.
    EXPECT_EQ (firstSubSampleOnPaths (0), std::make_pair (4, -1));
    // Parallel 1: both filters' contributions to path 1, one output sample late.
    EXPECT_EQ (firstSubSampleOnPaths (1), std::make_pair (4, -1));
    // Parallel 2: filter 1 alone on path 1, filter 2 on path 2.
    EXPECT_EQ (firstSubSampleOnPaths (2), std::make_pair (4, 4));
}

TEST (FilterStep, FullScaleInputSaturatesSoftly)
{
    VoiceRig rig (48000.0);
    setType (rig, 0, Type::lowPass24);
    rig.dsp.filterFrequency[0] = 100.0f;
    rig.dsp.filterResonance[0] = 1.0f;
    float peak = 0.0f;
    for (int i = 0; i < 20000; ++i)
    {
        for (int j = 0; j < rig.oversampling; ++j)
            rig.dsp.bus1[j] = ((i / 50) % 2 == 0) ? 4.0f : -4.0f;
        velt::voice::setUpFilters (rig.dsp, rig.filterTables());
        velt::voice::runFilterLanes<velt::simd::VectorLanes> (rig.dsp, rig.oversampling);
        ASSERT_TRUE (std::isfinite (rig.dsp.filterOneOut[0]));
        peak = std::max (peak, std::fabs (rig.dsp.filterStageSat4[0]));
    }
    EXPECT_LE (peak, 0.75f);
    EXPECT_GT (peak, 0.3f);
}

//==============================================================================
void setFilter3 (DspState& dsp, float enabled, int stages, float frequency, float resonance, float mix)
{
    dsp.filter3Enabled = enabled;
    dsp.filter3Stages = stages;
    dsp.filter3Frequency = frequency;
    dsp.filter3Resonance = resonance;
    dsp.filter3Mix = mix;
}

TEST (Filter3Step, MixZeroPassesTheInputUnchanged)
{
    VoiceRig rig (48000.0);
    std::mt19937 random (3);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    setFilter3 (rig.dsp, 1.0f, 22, 0.7f, 0.9f, 0.0f);
    for (int i = 0; i < 20000; ++i)
    {
        if (i % 1000 == 0)
            setFilter3 (rig.dsp, 1.0f, 2 + (i / 1000) % 23, sample (random) * 0.5f + 0.5f, sample (random), 0.0f);
        const float x = sample (random);
        rig.dsp.decimated[0] = x;
        velt::voice::stepFilter3 (rig.dsp);
        ASSERT_EQ (rig.dsp.filter3Output, x) << "sample " << i;
    }
}

TEST (Filter3Step, EveryStageIsAFirstOrderAllPassOnTheStageBefore)
{
    // Each step against the plain recurrence in double precision, from the same states:
    // new[0] = x + feedback × old[tap], new[i] = old[i-1] + h old[i] - h new[i-1].
    VoiceRig rig (48000.0);
    std::mt19937 random (5);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    auto& dsp = rig.dsp;
    for (int i = 0; i < 20000; ++i)
    {
        if (i % 500 == 0)
            setFilter3 (dsp, 1.0f, 2 + (i / 500) % 23, sample (random) * 0.5f + 0.5f, sample (random) * 0.95f, sample (random));
        dsp.decimated[0] = sample (random) * 0.5f;

        double old[FilterState::allPassStages + 1];
        std::copy (std::begin (dsp.allPassState), std::end (dsp.allPassState), old);
        const double c = dsp.filter3Frequency;
        const double h = 1.0 - c * c * c * c;
        double expected = dsp.decimated[0] + static_cast<double> (dsp.filter3Resonance) * old[dsp.filter3Stages];

        velt::voice::stepFilter3 (dsp);

        ASSERT_NEAR (dsp.allPassState[0], expected, 1e-6) << "sample " << i;
        for (int k = 1; k <= FilterState::allPassStages; ++k)
        {
            expected = old[k - 1] + h * old[k] - h * expected;
            ASSERT_NEAR (dsp.allPassState[k], expected, 1e-5) << "sample " << i << ", stage " << k;
        }
    }
}

TEST (Filter3Step, FullFeedbackStaysStableAndBounded)
{
    // DC with +1 and a Nyquist tone with -1 used to build up without limit.
    for (const float resonance : { 1.0f, -1.0f })
    {
        VoiceRig rig (48000.0);
        setFilter3 (rig.dsp, 1.0f, 24, 0.5f, 0.0f, 1.0f);
        rig.dsp.modFilter3Resonance = resonance * 3.0f; // modulation beyond the range is clamped too
        float largest = 0.0f;
        for (int i = 0; i < 480000; ++i)
        {
            rig.dsp.decimated[0] = resonance > 0.0f ? 0.5f : (i % 2 == 0 ? 0.5f : -0.5f);
            velt::voice::stepFilter3 (rig.dsp);
            for (const float value : rig.dsp.allPassState)
                largest = std::max (largest, std::fabs (value));
        }
        EXPECT_LT (largest, 100.0f) << "feedback " << resonance;
        EXPECT_LE (std::fabs (rig.dsp.filter3Output), 1.0f);
    }
}

TEST (Filter3Step, ANonFiniteInputDoesNotStayInTheChain)
{
    VoiceRig rig (48000.0);
    setFilter3 (rig.dsp, 0.0f, 8, 0.5f, 0.5f, 0.5f); // Filter 3 off
    const float inputs[] = { 0.25f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.25f };
    for (const float x : inputs)
    {
        rig.dsp.decimated[0] = x;
        velt::voice::stepFilter3 (rig.dsp);
    }
    for (int i = 0; i < 100; ++i)
    {
        rig.dsp.decimated[0] = 0.1f;
        velt::voice::stepFilter3 (rig.dsp);
        ASSERT_EQ (rig.dsp.filter3Output, 0.1f);
        for (const float value : rig.dsp.allPassState)
            ASSERT_TRUE (std::isfinite (value));
    }
}
}
