#include "VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace
{
using velt::test::VoiceRig;

/** The frequency a pitch plays after its resolution to 1/128 semitone (rounding down). */
double quantisedFrequency (double pitch)
{
    const double note = std::floor (pitch);
    const double fine = std::floor ((pitch - note) * 128.0);
    return 440.0 * std::pow (2.0, (note - 69.0) / 12.0) * std::pow (2.0, fine / 1536.0);
}

void soloSaw (VoiceRig& rig)
{
    for (int k = 0; k < 4; ++k)
    {
        rig.dsp.oscSawLevel[k] = 1.0f;
        rig.dsp.oscToBus1[k] = 1.0f;
    }
}

TEST (OscillatorStep, EveryNoteOfTheKeyboardIsInTuneToTheQuantisedPitch)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        VoiceRig rig (rate);
        soloSaw (rig);
        const int samples = static_cast<int> (rate * 0.25);

        // Four notes at once, one per oscillator: 21, 43, 65, 87 and upwards.
        for (int base = 21; base <= 42; ++base)
        {
            velt::voice::resetOscillators (rig.dsp);
            // A fraction that exercises the fine table: 0.3 semitones resolves to 38/128.
            rig.dsp.pitchSum = static_cast<float> (base) + 0.3f;
            for (int k = 0; k < 4; ++k)
                rig.dsp.oscSemi[k] = static_cast<float> (22 * k);

            std::vector<std::vector<float>> signals (4);
            for (int i = 0; i < samples; ++i)
            {
                rig.stepOscillators();
                for (int k = 0; k < 4; ++k)
                    signals[static_cast<size_t> (k)].push_back (rig.dsp.oscSawSignal[k]);
            }

            for (int k = 0; k < 4; ++k)
            {
                const double pitch = static_cast<double> (rig.dsp.oscPitch[k]);
                const double measured = velt::test::frequencyFromCrossings (signals[static_cast<size_t> (k)], rate);
                EXPECT_NEAR (velt::test::cents (measured, quantisedFrequency (pitch)), 0.0, 0.05)
                    << "note " << base + 22 * k << " at " << rate << " Hz";
            }
        }
    }
}

TEST (OscillatorStep, PitchIsClampedAndTuneUsesTheFineTable)
{
    VoiceRig rig (48000.0);
    rig.dsp.pitchSum = 150.0f;
    rig.dsp.oscSemi[0] = 36.0f;
    rig.dsp.oscTune[1] = 0.5f;
    rig.stepOscillators();
    EXPECT_EQ (rig.dsp.oscPitch[0], 172.0f);
    EXPECT_EQ (rig.dsp.oscNoteIndex[0], 172);

    rig.dsp.oscSemi[0] = 0.0f;
    rig.dsp.pitchSum = 60.0f;
    rig.stepOscillators();
    EXPECT_FLOAT_EQ (rig.dsp.oscIncrement[0], rig.pitchIncrements[60] / 4.0f);
    EXPECT_FLOAT_EQ (rig.dsp.oscIncrement[0] * 4.0f * 48000.0f, 261.62558f);
    EXPECT_FLOAT_EQ (rig.dsp.oscIncrement[1], rig.pitchIncrements[60] * std::pow (2.0f, 64.0f / 1536.0f) / 4.0f);
}

TEST (OscillatorStep, PulseWidthZeroAndOneAreSilent)
{
    for (const float width : { 0.0f, 1.0f })
    {
        VoiceRig rig (48000.0);
        const auto saw = velt::test::makeSaw (40);
        rig.setRow (0, saw);
        rig.dsp.pitchSum = 57.0f;
        for (int k = 0; k < 3; ++k)
        {
            rig.dsp.oscSawLevel[k] = 0.0f;
            rig.dsp.oscPwmLevel[k] = 1.0f;
            rig.dsp.oscPwmWidth[k] = width;
            rig.dsp.oscToBus1[k] = 1.0f;
            rig.dsp.oscSemi[k] = static_cast<float> (7 * k);
        }
        rig.dsp.oscSawLevel[3] = 0.0f;

        for (int i = 0; i < 2000; ++i)
        {
            rig.stepOscillators();
            for (int j = 0; j < rig.oversampling; ++j)
                ASSERT_EQ (rig.dsp.bus1[j], 0.0f) << "width " << width;
        }
    }

    // A width between the two does sound.
    VoiceRig rig (48000.0);
    const auto saw = velt::test::makeSaw (40);
    rig.setRow (0, saw);
    rig.dsp.pitchSum = 57.0f;
    rig.dsp.oscSawLevel[0] = 0.0f;
    rig.dsp.oscPwmLevel[0] = 1.0f;
    rig.dsp.oscPwmWidth[0] = 0.3f;
    float peak = 0.0f;
    for (int i = 0; i < 2000; ++i)
    {
        rig.stepOscillators();
        peak = std::max (peak, std::fabs (rig.dsp.oscPwmSignal[0]));
    }
    EXPECT_GT (peak, 0.5f);
}

/** Runs oscillator 2 against oscillator 1 with exact, power-of-two increments
    and records oscillator 2's saw once per output sample. */
std::vector<float> runAgainstSource (bool sync)
{
    VoiceRig rig (48000.0);
    const auto saw = velt::test::makeSaw (40);
    rig.setRow (0, saw);
    rig.dsp.oscSync[1] = sync ? 1.0f : 0.0f;

    // Fixed increments without the pitch step: the source wraps every 64
    // sub-samples (16 output samples).
    for (int k = 0; k < 4; ++k)
    {
        rig.dsp.oscSawTable[k] = saw.data();
        rig.dsp.oscIncrement[k] = 1.0f / 64.0f;
    }
    rig.dsp.oscIncrement[1] = 1.37f / 64.0f;
    rig.dsp.masterIncrement = 1.0f / 48.0f;

    std::vector<float> signal;
    for (int i = 0; i < 400; ++i)
    {
        velt::voice::runOscillatorLanes<velt::simd::VectorLanes> (rig.dsp, 0.0f, 0.0f, rig.oversampling);
        signal.push_back (rig.dsp.oscSawSignal[1]);
    }
    return signal;
}

TEST (OscillatorStep, HardSyncLocksThePeriodToTheSource)
{
    const auto synced = runAgainstSource (true);
    for (size_t i = 32; i + 16 < synced.size(); ++i)
        ASSERT_NEAR (synced[i + 16], synced[i], 1.0e-5f) << "sample " << i;

    const auto free = runAgainstSource (false);
    float largestDifference = 0.0f;
    for (size_t i = 32; i + 16 < free.size(); ++i)
        largestDifference = std::max (largestDifference, std::fabs (free[i + 16] - free[i]));
    EXPECT_GT (largestDifference, 0.1f);
}

TEST (OscillatorStep, LoFiHoldsNoiseForFortySubSamples)
{
    for (const float loFi : { 0.0f, 1.0f })
    {
        VoiceRig rig (192000.0); // one sub-sample per output sample
        ASSERT_EQ (rig.oversampling, 1);
        rig.dsp.oscNoiseLevel[3] = 1.0f;
        rig.dsp.oscNoiseLoFi[3] = loFi;

        std::vector<int> runs;
        float previous = rig.dsp.oscNoiseSignal[3];
        int run = 0;
        for (int i = 0; i < 4000; ++i)
        {
            rig.stepOscillators();
            const float value = rig.dsp.oscNoiseSignal[3];
            ++run;
            if (value != previous)
            {
                runs.push_back (run);
                run = 0;
            }
            previous = value;
        }

        // The generator's second word repeats its first once after a reset; skip that start.
        ASSERT_GT (runs.size(), 20u);
        double total = 0.0;
        for (size_t r = 2; r < runs.size(); ++r)
        {
            if (loFi == 0.0f)
                ASSERT_EQ (runs[r], 1);
            else
                ASSERT_NEAR (runs[r], 40, 1);
            total += runs[r];
        }
        EXPECT_NEAR (total / static_cast<double> (runs.size() - 2), loFi == 0.0f ? 1.0 : 40.0, 0.1);
    }
}

TEST (OscillatorStep, NoiseLanesMatchAfterAResetAndStayWithinRange)
{
    VoiceRig rig (48000.0);

    float peak = 0.0f;
    for (int i = 0; i < 5000; ++i)
    {
        rig.stepOscillators();
        for (int k = 1; k < 4; ++k)
            ASSERT_EQ (rig.dsp.oscNoiseSignal[k], rig.dsp.oscNoiseSignal[0]);
        peak = std::max (peak, std::fabs (rig.dsp.oscNoiseSignal[0]));
    }
    EXPECT_LE (peak, 0.96f);
    EXPECT_GT (peak, 0.9f);
}

TEST (OscillatorStep, ExternalInputFeedsWaveformTwo)
{
    VoiceRig rig (48000.0);
    rig.dsp.oscWaveGain[0] = 0.0f;
    rig.dsp.oscInputLeftGain[0] = 2.0f; // Ext.In L
    rig.dsp.oscTriLevel[0] = 1.0f;
    rig.dsp.oscSawLevel[0] = 0.0f;
    rig.dsp.pitchSum = 60.0f;
    rig.stepOscillators (0.5f, 0.25f);
    EXPECT_EQ (rig.dsp.oscTriSignal[0], 1.0f);
    EXPECT_EQ (rig.dsp.oscOutput[0], 1.0f);
}

TEST (OscillatorStep, FrequencyModulationBelowMinusTenCyclesWrapsLikeAnyOther)
{
    // -25.3 cycles and +0.7 cycles read the same phase; the first used to give a
    // negative table index.
    std::map<float, std::vector<float>> signals;
    for (const float fm : { -25.3f, 0.7f, -10.3f })
    {
        VoiceRig rig (48000.0);
        const auto saw = velt::test::makeSaw (40);
        rig.setRow (0, saw);
        rig.dsp.pitchSum = 60.0f;
        for (int i = 0; i < 500; ++i)
        {
            for (int k = 0; k < 4; ++k)
                rig.dsp.modOscFm[k] = fm * static_cast<float> (k + 1);
            rig.stepOscillators();
            signals[fm].push_back (rig.dsp.oscSawSignal[0]);
        }
    }

    for (size_t i = 0; i < signals[0.7f].size(); ++i)
    {
        ASSERT_NEAR (signals[-25.3f][i], signals[0.7f][i], 2.0e-4f) << "sample " << i;
        ASSERT_NEAR (signals[-10.3f][i], signals[0.7f][i], 2.0e-4f) << "sample " << i;
    }
}

TEST (OscillatorStep, SilentUntilTheWaveTablesAreReady)
{
    VoiceRig rig (48000.0);
    velt::voice::initOscillators (rig.dsp);
    rig.dsp.wavePointerTable = nullptr;
    soloSaw (rig);
    rig.dsp.pitchSum = 69.0f;
    for (int i = 0; i < 100; ++i)
    {
        rig.stepOscillators();
        ASSERT_EQ (rig.dsp.bus1[0], 0.0f);
    }
}
}
