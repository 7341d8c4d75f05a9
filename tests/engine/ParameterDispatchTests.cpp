#include "engine/ModulationRecords.h"
#include "tests/engine/CoreHarness.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int settle = 4096; // longer than every parameter ramp at 48 kHz

enum Delivery
{
    data,     // stored at the next 64-sample boundary
    ramp,     // moved there over 0.05 s
    fastRamp  // moved there over 0.02 s
};

/** One row applied through setParameter, and the variable it must reach. */
struct FloatCase
{
    uint32_t index;
    float value;
    const float* variable;
    float expected;
    float stored; // the clamped value kept in the program
    Delivery delivery;
};

struct IntCase
{
    uint32_t index;
    float value;
    const int32_t* variable;
    int32_t expected;
};

struct PointerCase
{
    uint32_t index;
    float value;
    const void* const* slot;
    const void* expected;
};

template <typename T>
const void* const* slotOf (T* const& slot)
{
    return reinterpret_cast<const void* const*> (&slot);
}

class ParameterDispatch : public ::testing::Test
{
protected:
    void apply (uint32_t index, float value)
    {
        h.core->setParameter (index, 0, value);
        h.render (settle);
    }

    const DspState& d() const { return h.state(); }

    velt::test::CoreHarness h { rate };
};

TEST_F (ParameterDispatch, ValuesReachTheirVariables)
{
    const auto& s = d();
    const std::vector<FloatCase> cases = {
        { 0, 1.0f, &s.oscSync[0], 1.0f, 1.0f , data },
        { 9, 0.49f, &s.oscSync[1], 0.0f, 0.49f , data },
        { 1, 40.0f, &s.oscSemi[0], 36.0f, 36.0f , ramp },
        { 1, -2.7f, &s.oscSemi[0], -2.0f, -2.7f , ramp },
        { 28, -100.0f, &s.oscSemi[3], -36.0f, -36.0f , ramp },
        { 2, 50.0f, &s.oscTune[0], 0.5f, 50.0f , ramp },
        { 11, -25.0f, &s.oscTune[1], -0.25f, -25.0f , ramp },
        { 12, 7.0f, &s.oscSawLevel[1], 0.7f, 7.0f , ramp },
        { 22, 11.0f, &s.oscTriLevel[2], 1.0f, 10.0f , ramp },
        { 14, 3.0f, &s.oscPwmLevel[1], 0.3f, 3.0f , ramp },
        { 24, 2.0f, &s.oscPwmWidth[2], 0.2f, 2.0f , ramp },
        { 32, 4.0f, &s.oscNoiseLevel[3], 0.4f, 4.0f , ramp },
        { 33, 6.0f, &s.oscNoiseLoFi[3], 0.6f, 6.0f , ramp },
        { 33, 6.0f, &s.oscPwmWidth[3], 0.6f, 6.0f , ramp },
        { 25, 1.0f, &s.oscToBus1[2], 1.0f, 1.0f , fastRamp },
        { 35, 0.7f, &s.oscToBus2[3], 1.0f, 0.7f , fastRamp },
        { 37, 1.7f, &s.filterFrequency[0], 22.0f, 1.7f , ramp },
        { 37, 0.0f, &s.filterFrequency[0], -12.0f, 0.0f , ramp },
        { 37, 2.45f, &s.filterFrequency[0], 36.5f, 2.45f , ramp },
        { 37, 8.7f, &s.filterFrequency[0], 102.0f, 8.7f , ramp },
        { 42, 10.0f, &s.filterFrequency[1], 148.0f, 10.0f , ramp },
        { 42, 9.5f, &s.filterFrequency[1], 128.0f, 9.5f , ramp },
        { 38, 5.0f, &s.filterResonance[0], 0.5f, 5.0f , ramp },
        { 44, -10.0f, &s.filterKeyTrack[1], -1.0f, -10.0f , ramp },
        { 40, 7.0f, &s.filterBreath[0], 105.0f, 7.0f , ramp },
        { 47, 0.4f, &s.filter3Enabled, 0.0f, 0.4f , fastRamp },
        { 49, 7.0f, &s.filter3Frequency, 0.7f, 7.0f , ramp },
        { 50, -3.0f, &s.filter3Resonance, -0.3f, -3.0f , ramp },
        { 51, 12.0f, &s.filter3Mix, 1.0f, 10.0f , ramp },
        { 52, 8.0f, &s.ampLevel[0], 0.8f, 8.0f , ramp },
        { 55, 2.0f, &s.ampBreath[1], 0.2f, 2.0f , ramp },
        { 56, 2.6f, &s.egStageTime[ModulationState::attackStage][0], 0.26f, 2.6f , data },
        { 62, 3.1f, &s.egStageTime[ModulationState::decayStage][1], 0.31f, 3.1f , data },
        { 68, 4.0f, &s.egSustain[2], 0.4f, 4.0f , ramp },
        { 74, 10.0f, &s.egStageTime[ModulationState::releaseStage][3], 1.0f, 10.0f , data },
        { 75, 1.0f, &s.egRetrigger[3], 1.0f, 1.0f , data },
        { 80, 2.0f, &s.lfoSquareWeight[1], 1.0f, 2.0f , data },
        { 80, 2.0f, &s.lfoSawWeight[1], 0.0f, 2.0f , data },
        { 76, 0.0f, &s.lfoSawWeight[0], 1.0f, 0.0f , data },
        { 76, 1.9f, &s.lfoTriangleWeight[0], 1.0f, 1.9f , data },
        { 81, 1.0f, &s.lfoKeySync[1], 1.0f, 1.0f , data },
        { 87, -10.0f, &s.modDepth[0], -1.0f, -10.0f , ramp },
        { 115, 5.0f, &s.modDepth[7], 0.5f, 5.0f , ramp },
        { 116, -7.9f, &s.transpose, -7.0f, -7.9f , data },
        { 117, 12.0f, &s.pitchBendRange, 12.0f, 12.0f , ramp },
        { 118, 0.0f, &s.glideMidiEnabled, 0.0f, 0.0f , data },
        { 119, 1.0f, &s.glideMode, 1.0f, 1.0f , data },
        { 120, 3.0f, &s.glideSpeed, 0.3f, 3.0f , ramp },
        { 150, 1.0f, &s.glideMinimumSpeed, 0.1f, 1.0f , ramp },
        { 123, 9.0f, &s.exciterFrequency, 0.9f, 9.0f , ramp },
        { 124, -4.0f, &s.exciterMix, -0.4f, -4.0f , ramp },
        { 125, 10.0f, &s.enhancerDelay[0], 0.01f, 10.0f , ramp },
        { 126, 60.0f, &s.enhancerDelay[1], 0.05f, 50.0f , ramp },
        { 127, 3.0f, &s.enhancerMix, 0.3f, 3.0f , ramp },
        { 128, -50.0f, &s.masterTune, -0.5f, -50.0f , data },
        { 129, 5.0f, &s.masterLevel, 0.5f, 5.0f , ramp },
        { 141, 2.0f, &s.gateOpenTime, 0.002f, 2.0f , data },
        { 142, 0.0f, &s.gateCloseTime, 0.0001f, 0.1f , data },
        { 143, 5.0f, &s.pitchBendTime, 0.005f, 5.0f , data },
        { 144, 0.0f, &s.breathTime, 0.00005f, 0.0f , data },
        { 144, 12.0f, &s.breathTime, 0.012f, 12.0f , data },
        { 145, 1000.0f, &s.glideControlTime, 1.0f, 1000.0f , data },
        { 151, 10.0f, &s.analogAmount, 1.0f, 10.0f , data },
        { 151, 5.0f, &s.analogAmount, 0.125f, 5.0f , data },
    };

    for (const auto& c : cases)
    {
        const float before = *c.variable;
        h.core->setParameter (c.index, 0, c.value);
        EXPECT_FLOAT_EQ (h.core->getParameterValue (c.index), c.stored) << "row " << c.index;

        // One block shows the delivery: a data item lands whole, a ramp moves 64 steps.
        constexpr int block = 64;
        h.render (block);
        const double steps = c.delivery == data ? 1.0 : (c.delivery == ramp ? 0.05 : 0.02) * rate;
        const double progress = std::min (1.0, block / steps);
        EXPECT_NEAR (*c.variable, before + (c.expected - before) * progress, 1e-5 + 1e-4 * std::abs (c.expected - before))
            << "row " << c.index << " after one block";

        h.render (settle);
        EXPECT_NEAR (*c.variable, c.expected, 1e-5f) << "row " << c.index << " value " << c.value;
    }
}

TEST_F (ParameterDispatch, WholeNumberRowsAndWaveforms)
{
    const auto& s = d();
    const std::vector<IntCase> cases = {
        { 48, 22.9f, &s.filter3Stages, 22 },
        { 48, 1.0f, &s.filter3Stages, 2 },
        { 48, 30.0f, &s.filter3Stages, 24 },
        { 130, 0.0f, &s.oscWaveform2[0], 1 },
        { 131, 1.0f, &s.oscWaveform2[1], 1 },
        { 132, 3.0f, &s.oscWaveform2[2], 1 },
        { 133, 4.0f, &s.oscWaveform2[3], 2 },
        { 133, 61.0f, &s.oscWaveform2[3], 59 },
        { 36, 2.0f, &s.filterCompensate[0], 0 },
        { 41, 3.0f, &s.filterCompensate[1], -1 },
    };

    for (const auto& c : cases)
    {
        apply (c.index, c.value);
        EXPECT_EQ (*c.variable, c.expected) << "row " << c.index << " value " << c.value;
    }

    struct WaveCase
    {
        float value;
        float wave, left, right;
    };

    for (const auto& w : { WaveCase { 0, 0, 1, 1 }, WaveCase { 1, 0, 2, 0 }, WaveCase { 2, 0, 0, 2 }, WaveCase { 3, 1, 0, 0 }, WaveCase { 40, 1, 0, 0 } })
    {
        apply (131, w.value);
        EXPECT_EQ (s.oscWaveGain[1], w.wave) << w.value;
        EXPECT_EQ (s.oscInputLeftGain[1], w.left) << w.value;
        EXPECT_EQ (s.oscInputRightGain[1], w.right) << w.value;
    }
}

TEST_F (ParameterDispatch, FilterTypeConstants)
{
    const auto& s = d();

    struct TypeCase
    {
        const float* output;
        float offset, feedbackMax, boost;
        int32_t compensate;
    };

    const TypeCase types[] = {
        { &s.filterOutLowPass24[1], 0.598f, 10.0f, 3.5f, -1 },
        { &s.filterOutLowPass12[1], 0.2f, 4.268017f, 1.4f, -1 },
        { &s.filterOutHighPass12[1], 0.2f, 4.268017f, 1.4f, 0 },
        { &s.filterOutBandPass12[1], 0.2f, 4.268017f, 1.4f, -1 },
    };

    for (int t = 0; t < 4; ++t)
    {
        apply (41, static_cast<float> (t) + 0.5f);
        EXPECT_EQ (s.filterOutputSelect[1], types[t].output) << "type " << t;
        EXPECT_EQ (s.filterModeConstant[1], &s.filterModeConstants[t]) << "type " << t;
        EXPECT_EQ (s.filterCutoffOffset[1], types[t].offset);
        EXPECT_EQ (s.filterFeedbackMax[1], types[t].feedbackMax);
        EXPECT_EQ (s.filterOutputBoost[1], types[t].boost);
        EXPECT_EQ (s.filterCompensate[1], types[t].compensate);
    }
}

TEST_F (ParameterDispatch, RoutingPointers)
{
    const auto& s = d();
    const std::vector<PointerCase> cases = {
        { 46, 0.0f, slotOf (s.filterTwoInput), s.filterOneDelayed },
        { 46, 0.0f, slotOf (s.path2Source), s.silentBuffer },
        { 46, 1.0f, slotOf (s.filterTwoInput), s.busTwoDelayed },
        { 46, 1.0f, slotOf (s.path2Source), s.silentBuffer },
        { 46, 2.0f, slotOf (s.filterTwoInput), s.busTwoDelayed },
        { 46, 2.0f, slotOf (s.path2Source), s.filterTwoOut },
        { 146, 0.0f, slotOf (s.filterBreathSubModSource[0]), &s.gate },
        { 147, 4.0f, slotOf (s.filterBreathSubModSource[1]), &s.egOutput[3] },
        { 148, 1.0f, slotOf (s.ampBreathSubModSource[0]), &s.egOutput[0] },
        { 149, 2.0f, slotOf (s.ampBreathSubModSource[1]), &s.egOutput[1] },
        { 84, 0.0f, slotOf (s.modSource1[0]), &s.constantZero },
        { 85, 0.0f, slotOf (s.modSource2[0]), &s.constantOne },
        { 85, 7.0f, slotOf (s.modSource2[0]), &s.pitchSum },
        { 88, 2.0f, slotOf (s.modSource1[1]), &s.breath },
        { 92, 3.0f, slotOf (s.modSource1[2]), &s.vibrato },
        { 96, 4.0f, slotOf (s.modSource1[3]), &s.vibratoRaw },
        { 100, 5.0f, slotOf (s.modSource1[4]), &s.pitchBend },
        { 104, 6.0f, slotOf (s.modSource1[5]), &s.glideControl },
        { 108, 10.0f, slotOf (s.modSource1[6]), &s.velocity },
        { 112, 11.0f, slotOf (s.modSource1[7]), &s.gate },
        { 113, 19.0f, slotOf (s.modSource2[7]), &s.egOutput[3] },
        { 113, 22.0f, slotOf (s.modSource2[7]), &s.lfoOutput[1] },
        { 113, 25.0f, slotOf (s.modSource2[7]), &s.oscOutput[0] },
        { 113, 34.0f, slotOf (s.modSource2[7]), &s.oscSawSignal[1] },
        { 113, 45.0f, slotOf (s.modSource2[7]), &s.oscTriSignal[2] },
        { 113, 46.0f, slotOf (s.modSource2[7]), &s.oscPwmSignal[2] },
        { 113, 52.0f, slotOf (s.modSource2[7]), &s.oscTriSignal[3] },
        { 113, 55.0f, slotOf (s.modSource2[7]), &s.oscNoiseSignal[3] },
        { 86, 0.0f, slotOf (s.modDestination[0]), &s.modSink },
        { 86, 1.0f, slotOf (s.modDestination[0]), &s.modMasterPitch },
        { 86, 2.0f, slotOf (s.modDestination[0]), &s.modMasterPwmWidth },
        { 86, 9.0f, slotOf (s.modDestination[0]), &s.modOscPitch[1] },
        { 86, 16.0f, slotOf (s.modDestination[0]), &s.modOscFm[2] },
        { 86, 20.0f, slotOf (s.modDestination[0]), &s.modOscPwmPhase[2] },
        { 86, 24.0f, slotOf (s.modDestination[0]), &s.modOscTriLevel[3] },
        { 86, 25.0f, slotOf (s.modDestination[0]), &s.modOscNoiseLevel[3] },
        { 86, 26.0f, slotOf (s.modDestination[0]), &s.modOscNoiseLoFi[3] },
        { 86, 29.0f, slotOf (s.modDestination[0]), &s.modFilterFrequency[1] },
        { 86, 33.0f, slotOf (s.modDestination[0]), &s.modFilter3Mix },
        { 86, 36.0f, slotOf (s.modDestination[0]), &s.modAmpLevel[1] },
        { 86, 40.0f, slotOf (s.modDestination[0]), &s.modEgRate[3] },
        { 86, 43.0f, slotOf (s.modDestination[0]), &s.modEnhancerDelay },
        { 86, 44.0f, slotOf (s.modDestination[0]), &s.modEnhancerMix },
    };

    for (const auto& c : cases)
    {
        apply (c.index, c.value);
        EXPECT_EQ (*c.slot, c.expected) << "row " << c.index << " value " << c.value;
    }
}

TEST_F (ParameterDispatch, ModulationRecordsAreInstalledWithTheirPointers)
{
    const auto& s = d();
    uint32_t count = 0;
    const auto* sourceLabels = h.core->getChoiceLabels (84, count);
    ASSERT_EQ (count, ModulationRecords::numSources);

    for (uint32_t p = 0; p < count; ++p)
        EXPECT_STREQ (ModulationRecords::sources[p].label, sourceLabels[p]);

    const auto* destinationLabels = h.core->getChoiceLabels (86, count);
    ASSERT_EQ (count, ModulationRecords::numDestinations);

    for (uint32_t p = 0; p < count; ++p)
        EXPECT_STREQ (ModulationRecords::destinations[p].label, destinationLabels[p]);

    // "Note (+)" as source 2 routes the pitch sum with 1/128, exactly as source 1 does.
    apply (84, 7.0f);
    apply (85, 7.0f);
    EXPECT_EQ (s.modSource1[0], s.modSource2[0]);
    EXPECT_EQ (s.modSource1Scale[0], 0.0078125f);
    EXPECT_EQ (s.modSource2Scale[0], 0.0078125f);
    EXPECT_EQ (s.modSource2Offset[0], 0.0f);

    apply (88, 13.0f);
    EXPECT_EQ (s.modSource1Scale[1], 2.0f);
    EXPECT_EQ (s.modSource1Offset[1], -1.0f);

    apply (90, 27.0f);
    EXPECT_EQ (s.modDestinationScale[1], 150.0f);
    apply (90, 0.0f);
    EXPECT_EQ (s.modDestinationScale[1], 0.0f);
}

TEST_F (ParameterDispatch, SyncRouting)
{
    const auto& s = d();
    const auto expectSources = [&s] (const void* const (&sources)[4], const char* what)
    {
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (static_cast<const void*> (s.syncSinceWrapSource[k]), sources[k]) << what << ", oscillator " << k + 1;
    };

    const void* const everyOff[4] = { &s.masterSinceWrap, &s.oscSinceWrap[0], &s.oscSinceWrap[1], &s.oscSinceWrap[2] };
    expectSources (everyOff, "every Sync off");

    apply (0, 1.0f);
    apply (9, 1.0f);
    const void* const firstTwoOn[4] = { &s.masterSinceWrap, &s.masterSinceWrap, &s.masterSinceWrap, &s.oscSinceWrap[2] };
    expectSources (firstTwoOn, "Sync of 1 and 2 on");
    EXPECT_EQ (s.syncWrappedSource[2], &s.masterWrapped);
    EXPECT_EQ (s.syncWrappedSource[3], &s.oscWrapped[2]);

    apply (0, 0.0f);
    const void* const secondOn[4] = { &s.masterSinceWrap, &s.oscSinceWrap[0], &s.oscSinceWrap[0], &s.oscSinceWrap[2] };
    expectSources (secondOn, "Sync of 2 on");
}

TEST_F (ParameterDispatch, ClampingAndStorage)
{
    apply (36, 7.0f);
    EXPECT_EQ (h.core->getParameterValue (36), 3.0f);
    apply (129, 12.0f);
    EXPECT_EQ (h.core->getParameterValue (129), 10.0f);
    apply (129, -1.0f);
    EXPECT_EQ (h.core->getParameterValue (129), 0.0f);

    // Non-finite values are ignored: the stored value and the variable keep what they had.
    apply (129, std::numeric_limits<float>::infinity());
    EXPECT_EQ (h.core->getParameterValue (129), 0.0f);
    apply (129, -std::numeric_limits<float>::infinity());
    EXPECT_EQ (h.core->getParameterValue (129), 0.0f);
    apply (2, 20.0f);
    apply (2, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (h.core->getParameterValue (2), 20.0f);
    EXPECT_FLOAT_EQ (d().oscTune[0], 0.2f);

    // Rows without a conversion only store.
    for (const uint32_t index : { 134u, 137u, 140u, 152u, 199u })
    {
        apply (index, 0.75f);
        EXPECT_EQ (h.core->getParameterValue (index), 0.75f) << index;
    }

    h.core->setParameter (200, 0, 1.0f);
    EXPECT_EQ (h.core->getParameterValue (200), 0.0f);
}

TEST_F (ParameterDispatch, AnUnknownWaveNameGivesTheDefaultWaveNotTheAudioInput)
{
    for (uint32_t index = 130; index <= 133; ++index)
    {
        EXPECT_EQ (h.core->textToValue (index, "NoSuchWave"), 3.0f);
        EXPECT_EQ (h.core->textToValue (index, ""), 3.0f);
        EXPECT_EQ (h.core->textToValue (index, "ext.in l+r"), 0.0f) << "the input stays selectable by name";
        EXPECT_EQ (h.core->textToValue (index, "SIN"), 4.0f);
    }

    h.core->setParameter (130, 0, h.core->textToValue (130, "Microphone?"));
    h.render (settle);
    EXPECT_EQ (d().oscWaveGain[0], 1.0f);
    EXPECT_EQ (d().oscInputLeftGain[0], 0.0f);
    EXPECT_EQ (d().oscInputRightGain[0], 0.0f);
}

TEST_F (ParameterDispatch, AFullDataRingHoldsThePointerItemsBackWithALineUntilThereIsRoom)
{
    // The reset drained the ring; fill it to its capacity of 8191 items.
    float sink = 0.0f;
    for (uint32_t i = 0; i + 1 < VeltCore::ringCapacity; ++i)
        h.core->pushData (&sink, 1.0f, 0);

    testing::internal::CaptureStdout();
    h.core->setParameter (36, 0, 2.0f);
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "Data queue full!!\n");

    h.render (settle);
    EXPECT_EQ (d().filterOutputSelect[0], &d().filterOutLowPass12[0]) << "the old routing stays while the ring is full";
    EXPECT_EQ (h.core->getParameterValue (36), 2.0f) << "the program keeps the value";

    EXPECT_TRUE (h.core->applyPendingParameters());
    h.render (settle);
    EXPECT_EQ (d().filterOutputSelect[0], &d().filterOutHighPass12[0]) << "installed once the ring had room";
}

TEST_F (ParameterDispatch, SetParameterDoesNotAllocate)
{
    VELT_EXPECT_NO_ALLOCATION (for (uint32_t i = 0; i < 200; ++i) h.core->setParameter (i, 0, h.core->getParameterValue (i)));
    VELT_EXPECT_NO_ALLOCATION (h.core->applyAllParameters());
}

//==============================================================================
// Rate-dependent conversions

TEST_F (ParameterDispatch, LfoRates)
{
    const auto& s = d();
    const auto hz = [&s] (int lfo) { return s.lfoIncrement[lfo] * rate; };

    struct SpeedCase
    {
        float speed;
        double hz;
    };

    for (const auto& c : { SpeedCase { 2.0f, 4.0 }, SpeedCase { 10.0f, 98.01 }, SpeedCase { 9.95f, 98.01 },
                           SpeedCase { 0.0f, 0.0 }, SpeedCase { 1.45f, 2.105 }, SpeedCase { 5.0f, 25.0 } })
    {
        apply (79, c.speed);
        EXPECT_NEAR (hz (0), c.hz, 1e-3 * std::max (c.hz, 1.0)) << "speed " << c.speed;
    }

    struct BeatCase
    {
        float beat;
        double hz;
    };

    apply (82, 1.0f);
    for (const auto& c : { BeatCase { 8.0f, 2.0 }, BeatCase { 22.0f, 96.0 }, BeatCase { 0.0f, 0.125 }, BeatCase { 18.0f, 96.0 / 4.5 } })
    {
        apply (139, c.beat);
        EXPECT_NEAR (hz (1), c.hz * 1.0000001, 1e-5 * c.hz) << "beat " << c.beat;
    }

    // With BPM Sync on a Speed change only stores; switching it off applies the stored Speed.
    const float synced = s.lfoIncrement[1];
    apply (83, 5.0f);
    EXPECT_EQ (s.lfoIncrement[1], synced);
    apply (82, 0.0f);
    EXPECT_NEAR (hz (1), 25.0, 1e-3);

    // ... and with it off a Beat change only stores.
    apply (139, 8.0f);
    EXPECT_NEAR (hz (1), 25.0, 1e-3);
}

TEST_F (ParameterDispatch, EqualiserGainsAtDcAndNyquist)
{
    const auto& s = d();

    // y = b0 x + b1 x[n-1] + a1 y[n-1]: H(1) = (b0 + b1) / (1 - a1), H(-1) = (b0 - b1) / (1 + a1).
    const auto dc = [] (float b0, float b1, float a1) { return (double (b0) + b1) / (1.0 - a1); };
    const auto nyquist = [] (float b0, float b1, float a1) { return (double (b0) - b1) / (1.0 + a1); };

    for (const float gain : { -18.0f, -6.0f, -0.1f, 0.0f, 0.1f, 6.0f, 18.0f })
    {
        const double a = std::pow (10.0, gain / 20.0);
        apply (121, gain);
        apply (122, gain);

        EXPECT_NEAR (dc (s.eqLowB0, s.eqLowB1, s.eqLowA1), a, 1e-4 * a) << gain << " dB low shelf at DC";
        EXPECT_NEAR (nyquist (s.eqLowB0, s.eqLowB1, s.eqLowA1), 1.0, 1e-4) << gain << " dB low shelf at Nyquist";
        EXPECT_NEAR (dc (s.eqHighB0, s.eqHighB1, s.eqHighA1), 1.0, 1e-4) << gain << " dB high shelf at DC";
        EXPECT_NEAR (nyquist (s.eqHighB0, s.eqHighB1, s.eqHighA1), a, 1e-4 * a) << gain << " dB high shelf at Nyquist";
    }

    apply (121, 0.0f);
    EXPECT_EQ (s.eqLowB0, 1.0f);
    EXPECT_EQ (s.eqLowB1, -s.eqLowA1);
}

//==============================================================================
// Re-applying every parameter

TEST (ParameterReapplication, AResetFadesTheMasterLevelIn)
{
    velt::test::CoreHarness h (rate);
    const auto& s = h.state();
    const float step = 1.0f / static_cast<float> (0.05 * rate);

    // A reset re-applies every parameter: the master level restarts at 0 and ramps to its value.
    h.core->reset();
    EXPECT_EQ (s.masterLevel, 0.0f);
    h.core->pushNote (0, 0, 60, 100);
    float previous = 0.0f;

    for (int block = 0; block < 50; ++block)
    {
        h.render (64);
        EXPECT_LE (s.masterLevel - previous, 64.0f * step * 1.001f) << "block " << block;
        EXPECT_GE (s.masterLevel, previous);
        previous = s.masterLevel;
    }

    EXPECT_FLOAT_EQ (s.masterLevel, 1.0f);
}
}
