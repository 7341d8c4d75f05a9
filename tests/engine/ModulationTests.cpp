#include "tests/engine/CoreHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
constexpr double rate = 48000.0;
constexpr int settle = 4096;

constexpr uint32_t eg1Attack = 56, eg1Decay = 57, eg1Sustain = 58, eg1Release = 59;
constexpr uint32_t lfo1Waveform = 76, lfo1BpmSync = 78, lfo1Beat = 138;
constexpr uint32_t mod1Source1 = 84, mod1Source2 = 85, mod1Destination = 86, mod1Depth = 87;
constexpr uint32_t glideMidiEnabled = 118, glideMode = 119, glideSpeed = 120;

// Per-sample phase steps of the stage curves at the curve index t.
double attackStep (double t)
{
    const double top = 2.551016901713846;
    return std::pow (10.0, top - (t / 101.0) * (top + std::log10 (10.1953287982))) / rate;
}

double decayStep (double t)
{
    return std::pow (10.0, 2.0556068658995925 - 0.029125878566535722 * t) / rate;
}

/** Renders until done() holds, in whole chunks while more than a chunk away from
    about, then sample by sample; returns the number of samples rendered. */
int renderUntil (velt::test::CoreHarness& h, const std::function<bool()>& done, double about, int limit)
{
    int rendered = 0;

    while (! done() && rendered < limit)
    {
        const int block = rendered + 128 < about ? 64 : 1;
        h.render (block);
        rendered += block;
    }

    return rendered;
}

TEST (Envelopes, StageDurationsFollowTheCurves)
{
    // Curve index 100 reads the last entry of the 101-entry curves.
    for (const int index : { 0, 26, 31, 100 })
    {
        SCOPED_TRACE (index);
        velt::test::CoreHarness h (rate);
        const auto value = static_cast<float> (index) / 10.0f;
        h.core->setParameter (eg1Attack, 0, value);
        h.core->setParameter (eg1Decay, 0, value);
        h.core->setParameter (eg1Sustain, 0, 0.0f);
        h.render (settle);

        const auto& s = h.state();
        h.core->pushNote (0, 0, 60, 100);
        h.render (1);

        const double attack = 1.0 / attackStep (index);
        const int attackSamples = 1 + renderUntil (h, [&s] { return s.egStage[0] != ModulationState::attackStage; }, attack, 1 << 20);
        EXPECT_NEAR (attackSamples, attack, 1.0);
        EXPECT_FLOAT_EQ (s.egOutput[0], 1.0f);

        const double decay = 1.0 / decayStep (index);
        const int decaySamples = renderUntil (h, [&s] { return s.egStage[0] != ModulationState::decayStage; }, decay, 1 << 20);
        EXPECT_NEAR (decaySamples, decay, 1.0);
        EXPECT_EQ (s.egStage[0], ModulationState::sustainStage);
        EXPECT_FLOAT_EQ (s.egOutput[0], 0.0f);
    }
}

TEST (Envelopes, AttackIsLinearAndReleaseStartsFromTheLevelReached)
{
    velt::test::CoreHarness h (rate);
    h.core->setParameter (eg1Attack, 0, 10.0f);
    h.core->setParameter (eg1Release, 0, 5.0f);
    h.render (settle);
    const auto& s = h.state();

    h.core->pushNote (0, 0, 60, 100);
    h.render (48000);
    const double expected = 48000.0 * attackStep (100);
    EXPECT_NEAR (s.egOutput[0], expected, 1e-4);

    const float reached = s.egOutput[0];
    h.core->pushNote (0, 0, 60, 0);
    h.render (1);
    EXPECT_EQ (s.egStage[0], ModulationState::releaseStage);
    EXPECT_EQ (s.egReleaseStart[0], reached);
    EXPECT_LT (s.egOutput[0], reached);
    EXPECT_GT (s.egOutput[0], reached * 0.99f);

    const int releaseSamples = renderUntil (h, [&s] { return s.egStage[0] == ModulationState::idleStage; }, 1.0 / decayStep (50), 1 << 20);
    EXPECT_NEAR (releaseSamples + 1, 1.0 / decayStep (50), 1.0);
    EXPECT_EQ (s.egOutput[0], 0.0f);
}

TEST (Envelopes, RateModulationMovesTheCurveIndex)
{
    // Breath (+) at full breath into EG 1 Rate at depth 10 subtracts 1 from every stage time.
    velt::test::CoreHarness h (rate);
    h.core->setParameter (eg1Attack, 0, 5.0f);
    h.core->setParameter (mod1Source1, 0, 1.0f);
    h.core->setParameter (mod1Destination, 0, 37.0f);
    h.core->setParameter (mod1Depth, 0, 10.0f);
    h.core->handleController (0, 2, 127, 0);
    h.core->handleController (0, 34, 127, 0);
    h.render (settle);
    ASSERT_FLOAT_EQ (h.state().breath, 1.0f);

    const auto& s = h.state();
    h.core->pushNote (0, 0, 60, 100);
    h.render (1);
    const int attackSamples = 1 + renderUntil (h, [&s] { return s.egStage[0] != ModulationState::attackStage; }, 0.0, 1 << 16);
    EXPECT_NEAR (attackSamples, 1.0 / attackStep (0), 1.0);
}

//==============================================================================
TEST (Lfos, SquareAtTwoHertzIsHalfOnHalfOff)
{
    velt::test::CoreHarness h (rate);
    h.core->setParameter (lfo1Waveform, 0, 2.0f);
    h.core->setParameter (lfo1Beat, 0, 8.0f);   // "1/4" at 120 beats per minute
    h.core->setParameter (lfo1BpmSync, 0, 1.0f);

    h.core->reset();   // phase 0, the rate applied at once

    const auto& s = h.state();
    int high = 0, low = 0;

    for (int i = 0; i < 24000; ++i)
    {
        h.render (1);
        (s.lfoOutput[0] == 1.0f ? high : low) += 1;

        if (i < 12000)
            ASSERT_EQ (s.lfoSquare[0], 1.0f) << "sample " << i;
        else
            ASSERT_EQ (s.lfoSquare[0], 0.0f) << "sample " << i;
    }

    EXPECT_EQ (high, 12000);
    EXPECT_EQ (low, 12000);
    h.render (1);
    EXPECT_EQ (s.lfoSquare[0], 1.0f);
}

TEST (Lfos, ShapesStartAtOneAndKeySyncRestartsThem)
{
    velt::test::CoreHarness h (rate);
    h.core->setParameter (77, 0, 1.0f);   // LFO 1 Key Sync
    h.core->setParameter (79, 0, 10.0f);  // 98.01 Hz
    h.render (1000);

    const auto& s = h.state();
    EXPECT_NE (s.lfoPhase[0], 0.0f) << "the LFO runs while the voice is idle";

    h.core->pushNote (0, 0, 60, 100);
    h.render (1);
    EXPECT_EQ (s.lfoSaw[0], 1.0f);
    EXPECT_EQ (s.lfoTriangle[0], 1.0f);
    EXPECT_EQ (s.lfoSquare[0], 1.0f);
}

//==============================================================================
struct GlideCase
{
    const char* name;
    float mode;
    float speed;
    int32_t from, to;
    double seconds;
};

TEST (Glide, TimeAndRateModes)
{
    const GlideCase cases[] = {
        { "time mode, index 100, an octave", 0.0f, 10.0f, 60, 72, 1.5 },
        { "time mode, index 100, a semitone", 0.0f, 10.0f, 60, 61, 1.5 },
        { "time mode, index 100, downwards", 0.0f, 10.0f, 72, 60, 1.5 },
        { "rate mode, index 100: 8 semitones per second", 1.0f, 10.0f, 60, 68, 1.0 },
        { "rate mode, index 10: 800 semitones per second", 1.0f, 1.0f, 40, 80, 0.05 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        velt::test::CoreHarness h (rate);
        h.core->setParameter (glideMidiEnabled, 0, 0.0f);
        h.core->setParameter (glideMode, 0, c.mode);
        h.core->setParameter (glideSpeed, 0, c.speed);
        h.core->pushNote (0, 0, c.from, 100);
        h.render (settle);

        const auto& s = h.state();
        ASSERT_EQ (s.glidePitch, static_cast<float> (c.from)) << "no glide without a held key";

        h.core->pushNote (0, 0, c.to, 100);
        const double expected = c.seconds * rate;
        const int samples = renderUntil (h, [&s, &c] { return s.glidePitch == static_cast<float> (c.to); }, expected, 1 << 20);
        EXPECT_NEAR (samples, expected, 1.0);
        EXPECT_EQ (s.glideDirection, 0.0f);
    }
}

TEST (Glide, SwitchOffOrSpeedZeroJumps)
{
    for (const bool switchOff : { true, false })
    {
        velt::test::CoreHarness h (rate);
        h.core->setParameter (glideMidiEnabled, 0, 0.0f);
        h.core->setParameter (glideSpeed, 0, switchOff ? 10.0f : 0.0f);
        h.core->handleController (0, 65, switchOff ? 63 : 127, 0);
        h.core->pushNote (0, 0, 60, 100);
        h.render (settle);
        h.core->pushNote (0, 0, 72, 100);
        h.render (1);
        EXPECT_EQ (h.state().glidePitch, 72.0f) << (switchOff ? "switch off" : "speed 0");
    }
}

//==============================================================================
TEST (ModulationMatrix, SlotsCombineTwoSourcesAndScaleIntoTheirDestination)
{
    struct Case
    {
        const char* name;
        float source1, source2, destination, depth;
        std::function<float (const DspState&)> accumulator;
        float expected;
    };

    // Middle C with breath at full: Note (+) is 60/128, Note (+-) 60/64 - 1.
    const Case cases[] = {
        { "source 1 None adds nothing", 0, 1, 33, 10, [] (const DspState& d) { return d.modFilter3Mix; }, 0.0f },
        { "source 2 None makes a single-source slot", 1, 0, 33, 5, [] (const DspState& d) { return d.modFilter3Mix; }, 0.5f },
        { "Note (+) at middle C", 7, 0, 33, 10, [] (const DspState& d) { return d.modFilter3Mix; }, 0.46875f },
        { "Note (+-) at middle C", 8, 0, 33, 10, [] (const DspState& d) { return d.modFilter3Mix; }, -0.0625f },
        { "Breath (+-) times Note (+)", 2, 7, 33, 10, [] (const DspState& d) { return d.modFilter3Mix; }, 0.46875f },
        { "a pitch destination scales by 24", 1, 0, 3, 10, [] (const DspState& d) { return d.modOscPitch[0]; }, 24.0f },
        { "a filter frequency scales by 150", 1, 0, 29, -10, [] (const DspState& d) { return d.modFilterFrequency[1]; }, -150.0f },
        { "OSC 4 PWM Phase drives oscillator 4's Lo-Fi", 1, 0, 26, 10, [] (const DspState& d) { return d.modOscNoiseLoFi[3]; }, 1.0f },
        { "Enhancer Delay in seconds", 1, 0, 43, 10, [] (const DspState& d) { return d.modEnhancerDelay; }, 0.05f },
        { "Gate (+) while the note is held", 11, 0, 34, 10, [] (const DspState& d) { return d.modAmpMasterLevel; }, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        velt::test::CoreHarness h (rate);
        h.core->setParameter (mod1Source1, 0, c.source1);
        h.core->setParameter (mod1Source2, 0, c.source2);
        h.core->setParameter (mod1Destination, 0, c.destination);
        h.core->setParameter (mod1Depth, 0, c.depth);
        h.core->handleController (0, 2, 127, 0);
        h.core->handleController (0, 34, 127, 0);
        h.core->pushNote (0, 0, 60, 100);
        h.render (settle);
        h.render (64);   // the block end put every finished ramp exactly on its value
        EXPECT_NEAR (c.accumulator (h.state()), c.expected, 1e-5f);
        EXPECT_EQ (h.state().pitchSum, 60.0f);
    }
}

TEST (ModulationMatrix, SlotsAddIntoOneDestination)
{
    velt::test::CoreHarness h (rate);

    for (uint32_t slot = 0; slot < 3; ++slot)
    {
        h.core->setParameter (mod1Source1 + 4 * slot, 0, 11.0f);   // Gate (+)
        h.core->setParameter (mod1Destination + 4 * slot, 0, 42.0f); // Exciter Mix
        h.core->setParameter (mod1Depth + 4 * slot, 0, 2.0f);
    }

    h.core->pushNote (0, 0, 60, 100);
    h.render (settle);
    h.render (64);
    EXPECT_NEAR (h.state().modExciterMix, 0.6f, 1e-6f);
}

TEST (PitchSum, AddsGlideTransposeBendAndTuning)
{
    velt::test::CoreHarness h (rate);
    h.core->setParameter (116, 0, -12.0f);  // Transpose
    h.core->setParameter (117, 0, 7.0f);    // Pitch Bend Range
    h.core->setParameter (128, 0, 25.0f);   // Master Tune, cents
    h.core->setTuning (445.0);
    h.core->handlePitchBend (-8192, 0);
    h.core->pushNote (0, 0, 69, 100);
    h.render (settle);
    h.render (64);

    const float expected = h.core->getTuningOffset() + 69.0f + (-12.0f + 7.0f * -1.0f + 0.25f);
    EXPECT_FLOAT_EQ (h.state().pitchSum, expected);
}

TEST (Vibrato, HighPassRemovesTheRestingOffset)
{
    velt::test::CoreHarness h (rate);
    h.core->handleController (0, 1, 64, 0);
    h.core->pushNote (0, 0, 60, 100);
    h.render (480);   // about one time constant of the smoother
    const float early = h.state().vibrato;
    EXPECT_GT (early, 0.2f);

    h.render (static_cast<int> (rate));   // 1 s: many time constants of the 2 Hz high-pass
    EXPECT_LT (std::abs (h.state().vibrato), 0.01f * early);
    EXPECT_FLOAT_EQ (h.state().vibratoRaw, 64.0f / 127.0f);
}
}
