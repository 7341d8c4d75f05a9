#include "VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
using velt::test::VoiceRig;

/** An output stage that passes amplifier 1 straight through: breath and gate
    open, transparent equaliser, exciter and enhancer, full master level. */
void openOutputStage (VoiceRig& rig)
{
    auto& dsp = rig.dsp;
    dsp.gate = 1.0f;
    dsp.breath = 1.0f;
    dsp.ampLevel[0] = 1.0f;
    dsp.ampBreath[0] = 1.0f;
    dsp.ampBreathSubModSource[0] = &dsp.gate;
    dsp.ampBreathSubModSource[1] = &dsp.gate;
    dsp.exciterFrequency = 1.0f; // a delay of exactly one sample
    dsp.masterLevel = 1.0f;
}

struct Output
{
    std::vector<float> left, right;
};

/** Runs the output stage on input placed after Filter 3 (path 1). */
Output run (VoiceRig& rig, const std::vector<float>& input)
{
    Output output;
    for (const float x : input)
    {
        rig.dsp.filter3Output = x;
        velt::voice::stepOutputStage (rig.dsp, rig.delayLines(), static_cast<float> (rig.sampleRate));
        output.left.push_back (rig.dsp.outputSample[0]);
        output.right.push_back (rig.dsp.outputSample[1]);
    }
    return output;
}

std::vector<float> sine (double hz, double rate, int length, double amplitude = 0.5)
{
    std::vector<float> signal;
    for (int i = 0; i < length; ++i)
        signal.push_back (static_cast<float> (amplitude * std::sin (2.0 * M_PI * hz * i / rate)));
    return signal;
}

double rms (const std::vector<float>& signal, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < signal.size(); ++i)
        sum += static_cast<double> (signal[i]) * signal[i];
    return std::sqrt (sum / static_cast<double> (signal.size() - from));
}

double levelDb (VoiceRig& rig)
{
    const auto input = sine (1000.0, rig.sampleRate, 48000);
    const auto output = run (rig, input);
    return 20.0 * std::log10 (rms (output.left, 4800) / rms (input, 4800));
}

TEST (OutputStage, BreathOpensTheAmplifierInProportion)
{
    struct Case
    {
        float breath, masterLevel, expectedDb;
    };
    const Case cases[] = { { 1.0f, 1.0f, 0.0f }, { 0.5f, 1.0f, -6.0206f }, { 1.0f, 0.5f, -12.0412f }, { 0.0f, 1.0f, -200.0f } };

    for (const auto& c : cases)
    {
        VoiceRig rig (48000.0);
        openOutputStage (rig);
        rig.dsp.breath = c.breath;
        rig.dsp.masterLevel = c.masterLevel;
        if (c.breath == 0.0f)
        {
            const auto output = run (rig, sine (1000.0, rig.sampleRate, 4800));
            EXPECT_TRUE (std::all_of (output.left.begin(), output.left.end(), [] (float v) { return v == 0.0f; }));
        }
        else
        {
            // The DC blocker at 16 Hz costs a hair at 1 kHz.
            EXPECT_NEAR (levelDb (rig), c.expectedDb, 0.01) << "breath " << c.breath << ", master " << c.masterLevel;
        }
    }
}

TEST (OutputStage, LevelModulationOpensAndGainIsClipped)
{
    VoiceRig rig (48000.0);
    openOutputStage (rig);
    rig.dsp.breath = 0.0f;
    rig.dsp.modAmpLevel[0] = 0.5f;
    EXPECT_NEAR (levelDb (rig), -6.0206, 0.01);

    rig.dsp.modAmpMasterLevel = 3.0f;
    EXPECT_NEAR (levelDb (rig), 0.0, 0.01);
}

TEST (OutputStage, EqualiserAtZeroDbIsTransparent)
{
    VoiceRig rig (48000.0);
    openOutputStage (rig);
    // The shelf coefficients at 0 dB gain: b0 = 1 and b1 = -a1 for both shelves.
    const double lowK = std::tan (M_PI * 250.0 / rig.sampleRate);
    const double highK = std::tan (M_PI / 2.0 - M_PI * 5000.0 / rig.sampleRate);
    rig.dsp.eqLowB0 = 1.0f;
    rig.dsp.eqLowB1 = static_cast<float> ((lowK - 1.0) / (1.0 + lowK));
    rig.dsp.eqLowA1 = static_cast<float> ((1.0 - lowK) / (1.0 + lowK));
    rig.dsp.eqHighB0 = 1.0f;
    rig.dsp.eqHighB1 = static_cast<float> ((1.0 - highK) / (1.0 + highK));
    rig.dsp.eqHighA1 = static_cast<float> ((highK - 1.0) / (highK + 1.0));

    std::mt19937 random (11);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    for (int i = 0; i < 20000; ++i)
    {
        const float m = sample (random);
        rig.dsp.filter3Output = m;
        velt::voice::stepOutputStage (rig.dsp, rig.delayLines(), static_cast<float> (rig.sampleRate));
        ASSERT_NEAR (rig.dsp.eqState3, m, 1.0e-6f) << "sample " << i;
    }
}

/** Index of the largest magnitude in a signal. */
size_t peakIndex (const std::vector<float>& signal)
{
    size_t best = 0;
    for (size_t i = 1; i < signal.size(); ++i)
        if (std::fabs (signal[i]) > std::fabs (signal[best]))
            best = i;
    return best;
}

TEST (OutputStage, EnhancerTapsEachChannelAtItsOwnDelay)
{
    VoiceRig rig (48000.0);
    openOutputStage (rig);
    rig.dsp.enhancerDelay[0] = 0.01f;
    rig.dsp.enhancerDelay[1] = 0.02f;
    rig.dsp.enhancerMix = 1.0f;

    std::vector<float> impulse (2000, 0.0f);
    impulse[100] = 1.0f;
    const auto output = run (rig, impulse);
    // One sample through the exciter, then 480 and 960 samples at 48 kHz.
    EXPECT_EQ (peakIndex (output.left), 100u + 1u + 480u);
    EXPECT_EQ (peakIndex (output.right), 100u + 1u + 960u);
    EXPECT_NEAR (output.left[581], 1.0f, 1.0e-3f);

    // Mix 0: both channels carry the exciter output; modulation beyond 0.1 s is limited.
    VoiceRig limited (48000.0);
    openOutputStage (limited);
    limited.dsp.enhancerMix = 1.0f;
    limited.dsp.modEnhancerDelay = 0.5f;
    std::vector<float> longImpulse (6000, 0.0f);
    longImpulse[10] = 1.0f;
    const auto delayed = run (limited, longImpulse);
    EXPECT_EQ (peakIndex (delayed.left), 10u + 1u + 4800u);
}

TEST (OutputStage, ExciterAtMixZeroOnlyDelays)
{
    for (const float frequency : { 1.0f, 0.5f, 0.0f, 0.33f })
    {
        VoiceRig rig (48000.0);
        openOutputStage (rig);
        rig.dsp.exciterFrequency = frequency;
        std::vector<float> input (400, 0.0f);
        for (size_t i = 0; i < input.size(); ++i)
            input[i] = std::sin (0.05f * static_cast<float> (i));
        const auto output = run (rig, input);

        // D = 1 + 20 × (1 - frequency) samples, fractional delays interpolated.
        const float delay = 1.0f + 20.0f * (1.0f - frequency);
        for (size_t i = 40; i < input.size(); ++i)
        {
            const float expected = std::sin (0.05f * (static_cast<float> (i) - delay));
            ASSERT_NEAR (output.left[i], expected, 0.02f) << "frequency " << frequency << ", sample " << i;
        }
    }
}

TEST (OutputStage, ExciterMixEmphasisesHighFrequencies)
{
    const auto gainAt = [] (double hz, float mix)
    {
        VoiceRig rig (48000.0);
        openOutputStage (rig);
        rig.dsp.exciterFrequency = 0.5f;
        rig.dsp.exciterMix = mix;
        const auto input = sine (hz, rig.sampleRate, 9600, 0.1);
        const auto output = run (rig, input);
        return rms (output.left, 4800) / rms (input, 4800);
    };
    EXPECT_NEAR (gainAt (100.0, 1.0f), 1.0, 0.05);
    EXPECT_GT (gainAt (2000.0, 1.0f), 1.5);
    EXPECT_NEAR (gainAt (2000.0, 0.0f), 1.0, 0.01);
}

TEST (OutputStage, DcBlockerRemovesAConstant)
{
    VoiceRig rig (48000.0);
    openOutputStage (rig);
    const auto output = run (rig, std::vector<float> (48000, 0.5f));
    // Time constant sampleRate / 16 samples: e^-16 after one second.
    EXPECT_NEAR (output.left[3000], 0.5f * std::exp (-1.0f), 0.01f);
    EXPECT_LT (std::fabs (output.left.back()), 1.0e-5f);
}

TEST (Decimation, PassesTheAudioBandAndStopsAboveTwentyKilohertz)
{
    const auto gainAt = [] (double rate, double hz)
    {
        VoiceRig rig (rate);
        const double subRate = rate * rig.oversampling;
        double in = 0.0, out = 0.0;
        long n = 0;
        for (int i = 0; i < 20000; ++i)
        {
            for (int j = 0; j < rig.oversampling; ++j, ++n)
                rig.dsp.path1[j] = rig.dsp.path2[j] = static_cast<float> (std::sin (2.0 * M_PI * hz * n / subRate));
            velt::voice::decimateLanes<velt::simd::VectorLanes> (rig.dsp, rig.oversampling);
            EXPECT_EQ (rig.dsp.decimated[0], rig.dsp.decimated[1]);
            if (i >= 4000)
            {
                in += 0.5;
                out += static_cast<double> (rig.dsp.decimated[0]) * rig.dsp.decimated[0];
            }
        }
        return 20.0 * std::log10 (std::sqrt (out / in));
    };
    EXPECT_NEAR (gainAt (48000.0, 1000.0), 0.0, 0.1);
    EXPECT_LT (gainAt (48000.0, 60000.0), -20.0);
    EXPECT_NEAR (gainAt (44100.0, 1000.0), 0.0, 0.1);
}
}
