#include "effects/VeltChorus.h"
#include "effects/VeltDelay.h"
#include "effects/VeltPhaser.h"
#include "effects/VeltReverb.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using velt::test::Stereo;

/** A minimal effect whose output is its one DSP variable, so the ring's timing shows in the signal. */
class ProbeEffect final : public OrvofxCore
{
public:
    ProbeEffect() { setParameter (1, 0, 0.0f); applyQueuedEvents(); }

    uint32_t getNumParameters() const override { return 2; }
    const ParameterInfo* getParameterInfo (uint32_t index) const override { return index < 2 ? &rows[index] : nullptr; }
    float getParameter (uint32_t index) const override { return index < 2 ? values[index] : 0.0f; }

    void setParameter (uint32_t index, uint32_t sampleOffset, float value) override
    {
        if (index >= 2)
            return;

        values[index] = clampToRow (rows[index], value);
        pushEvent (&level, values[index], sampleOffset);
    }

    void process (const float*, const float*, float* outL, float* outR, int numSamples) override
    {
        for (int chunkStart = 0; chunkStart < numSamples; chunkStart += eventChunk)
        {
            applyEventsDue ((uint32_t) chunkStart);

            for (int i = chunkStart; i < std::min (numSamples, chunkStart + eventChunk); ++i)
                outL[i] = outR[i] = level;
        }

        applyQueuedEvents();
    }

private:
    static constexpr ParameterInfo rows[2] = {
        { "Bypass", "Bypass", "", ParameterInfo::onOff, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
        { "Level", "Level", "", ParameterInfo::continuous, -10000.0f, 10000.0f, 0.0f, 1.0f, 0.0f },
    };

    float values[2] {};
    float level = 0.0f;
};

Stereo runProbe (ProbeEffect& probe, int numSamples)
{
    return velt::test::render (probe, Stereo ((size_t) numSamples), numSamples);
}

TEST (OrvofxCoreRing, Holds1023EventsAndDropsThe1024th)
{
    ProbeEffect probe;

    for (int i = 1; i <= 1024; ++i)
        probe.setParameter (1, 0, (float) i);

    EXPECT_EQ (runProbe (probe, 64).left[0], 1023.0f) << "the 1024th push found the ring full";

    probe.setParameter (1, 0, 7.0f);
    EXPECT_EQ (runProbe (probe, 64).left[0], 7.0f) << "a drained ring accepts events again";
}

TEST (OrvofxCoreRing, EventsApplyAtTheStartOfTheirChunkInQueueOrder)
{
    ProbeEffect probe;
    probe.setParameter (1, 20, 1.0f);
    probe.setParameter (1, 10, 2.0f);    // same target, queued later: wins in chunk 0
    probe.setParameter (1, 130, 3.0f);   // chunk 2
    probe.setParameter (1, 70, 4.0f);    // due in chunk 1 but held back behind the one for chunk 2

    const auto out = runProbe (probe, 256).left;
    EXPECT_EQ (out[0], 2.0f);
    EXPECT_EQ (out[127], 2.0f);
    EXPECT_EQ (out[128], 4.0f) << "both apply at 128, in queue order";
    EXPECT_EQ (out[255], 4.0f);
}

TEST (OrvofxCoreRing, NothingDueIsLeftAfterABlock)
{
    ProbeEffect probe;
    probe.setParameter (1, 5000, 9.0f);   // beyond this block's end

    const auto first = runProbe (probe, 100).left;
    EXPECT_EQ (first[99], 0.0f);
    EXPECT_EQ (runProbe (probe, 1).left[0], 9.0f) << "flushed at the end of the block that saw it";
}

TEST (OrvofxCoreRing, ProcessingDoesNotAllocate)
{
    VeltPhaser phaser;
    VeltChorus chorus;
    VeltDelay delay;
    VeltReverb reverb;
    OrvofxCore* effects[] = { &phaser, &chorus, &delay, &reverb };
    auto signal = velt::test::makeNoise (1000, 0.5f, 1);

    for (auto* effect : effects)
    {
        effect->prepare (velt::test::testRate);
        effect->setParameter (1, 300, effect->getParameterInfo (1)->maxValue);
        effect->setForcedBypass (true);
        VELT_EXPECT_NO_ALLOCATION (effect->process (signal.left.data(), signal.right.data(),
                                                    signal.left.data(), signal.right.data(), 1000));
    }
}

struct TextCase
{
    const char* what;
    OrvofxCore* effect;
    uint32_t index;
    float value;
    const char* text;
};

TEST (OrvofxCoreText, WritesAsManyDecimalsAsTheStepNeeds)
{
    VeltDelay delay;
    VeltReverb reverb;
    VeltPhaser phaser;
    VeltChorus chorus;

    const TextCase cases[] = {
        { "delay Time", &delay, VeltDelay::time, 0.25f, "0.25" },
        { "delay Time at its minimum", &delay, VeltDelay::time, 0.001f, "0.001" },
        { "delay Time", &delay, VeltDelay::time, 1.234f, "1.234" },
        { "delay Lowpass", &delay, VeltDelay::lowpass, 20000.0f, "20000.00" },
        { "delay Bypass", &delay, VeltDelay::bypass, 0.7f, "On" },
        { "delay Bypass", &delay, VeltDelay::bypass, 0.4f, "Off" },
        { "chorus Rate", &chorus, VeltChorus::rate, 0.02f, "0.02" },
        { "phaser Feedback", &phaser, VeltPhaser::feedback, -2.5f, "-2.50" },
        { "reverb Size", &reverb, VeltReverb::size, 3.0f, "3.00" },
    };

    for (const auto& c : cases)
    {
        c.effect->setParameter (c.index, 0, c.value);
        EXPECT_EQ (c.effect->getParameterText (c.index), juce::String (c.text)) << c.what << " " << c.value;

        c.effect->setParameterFromText (c.index, c.text);
        const auto readBack = c.index == 0 ? (c.value >= 0.5f ? 1.0f : 0.0f) : c.value;
        EXPECT_FLOAT_EQ (c.effect->getParameter (c.index), readBack) << c.what << " reads its own text back";
    }

    EXPECT_EQ (delay.getParameterText (99), juce::String());
}

TEST (OrvofxCoreText, ReadsOnOffLeadingNumbersAndOldTwoDecimalTexts)
{
    VeltDelay delay;

    const struct { uint32_t index; const char* text; float expected; } cases[] = {
        { VeltDelay::bypass, "OFF", 0.0f },
        { VeltDelay::bypass, "on", 1.0f },
        { VeltDelay::bypass, "maybe", 0.0f },        // neither: the default
        { VeltDelay::time, "0.5 sec", 0.5f },
        { VeltDelay::time, "  1.5", 1.5f },
        { VeltDelay::time, "2e-1", 0.2f },
        { VeltDelay::time, "0.00", 0.001f },         // an old file's minimum now reads as the minimum, not 0
        { VeltDelay::time, "fast", 0.001f },         // no number gives 0, clamped to the row
        { VeltDelay::time, "nan", 0.001f },
        { VeltDelay::time, "1e999", 2.0f },
        { VeltDelay::depth, "-3", 0.0f },
        { VeltDelay::lowpass, "20000.00", 20000.0f },
    };

    for (const auto& c : cases)
    {
        delay.setParameterFromText (c.index, c.text);
        EXPECT_FLOAT_EQ (delay.getParameter (c.index), c.expected) << '"' << c.text << '"';
    }
}

TEST (OrvofxCoreParameters, ClampToTheRowAndMapNonFiniteValuesToTheDefault)
{
    VeltDelay delay;
    VeltReverb reverb;
    VeltPhaser phaser;
    VeltChorus chorus;
    constexpr auto inf = std::numeric_limits<float>::infinity();
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();

    const TextCase cases[] = {
        { "delay Depth 20", &delay, VeltDelay::depth, 20.0f, "10" },
        { "delay Time 0", &delay, VeltDelay::time, 0.0f, "0.001" },
        { "delay Time 5", &delay, VeltDelay::time, 5.0f, "2" },
        { "delay Time NaN", &delay, VeltDelay::time, nan, "0.25" },
        { "delay Lowpass inf", &delay, VeltDelay::lowpass, inf, "20000" },
        { "delay Highpass -inf", &delay, VeltDelay::highpass, -inf, "10" },
        { "chorus Rate -1", &chorus, VeltChorus::rate, -1.0f, "0.02" },
        { "chorus Mix 11", &chorus, VeltChorus::mix, 11.0f, "10" },
        { "phaser Speed -5", &phaser, VeltPhaser::speed, -5.0f, "0.02" },
        { "phaser Feedback -20", &phaser, VeltPhaser::feedback, -20.0f, "-10" },
        { "phaser WetDry NaN", &phaser, VeltPhaser::wetDry, nan, "5" },
        { "reverb Size 50", &reverb, VeltReverb::size, 50.0f, "10" },
        { "reverb Bypass 3", &reverb, VeltReverb::bypass, 3.0f, "1" },
        { "reverb WetDry -inf", &reverb, VeltReverb::wetDry, -inf, "10" },
    };

    for (const auto& c : cases)
    {
        c.effect->setParameter (c.index, 0, c.value);
        EXPECT_FLOAT_EQ (c.effect->getParameter (c.index), juce::String (c.text).getFloatValue()) << c.what;
    }

    delay.setParameter (42, 0, 1.0f);
    EXPECT_EQ (delay.getParameter (42), 0.0f);
    EXPECT_EQ (delay.getParameterInfo (6), nullptr);
}

TEST (OrvofxCoreParameters, ByNameUsesTheRowIds)
{
    VeltPhaser phaser;
    phaser.setParameterByName ("WetDry", 0, -7.5f);
    EXPECT_EQ (phaser.getParameterByName ("WetDry"), -7.5f);
    EXPECT_EQ (phaser.getParameterByName ("Wet/Dry"), 0.0f) << "the display name is not the id";
    EXPECT_EQ (phaser.getParameterByName ("Unknown"), 0.0f);

    phaser.setParameterByName ("Unknown", 0, 3.0f);
    EXPECT_EQ (phaser.getParameter (VeltPhaser::stereo), 2.5f);
}

TEST (OrvofxCoreParameters, DescribeEveryEffectWithBypassFirst)
{
    VeltPhaser phaser;
    VeltChorus chorus;
    VeltDelay delay;
    VeltReverb reverb;
    const struct { OrvofxCore* effect; const char* name; uint32_t count; } cases[] = {
        { &phaser, "VELT Phaser", 6 }, { &chorus, "VELT Chorus", 4 }, { &delay, "VELT Delay", 6 }, { &reverb, "VELT Reverb", 5 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.effect->getName(), juce::String (c.name));
        ASSERT_EQ (c.effect->getNumParameters(), c.count) << c.name;
        EXPECT_STREQ (c.effect->getParameterInfo (0)->id, "Bypass");
        EXPECT_EQ (c.effect->getParameterInfo (0)->type, ParameterInfo::onOff);
        EXPECT_EQ (c.effect->getUnityValue(), 1.0f);

        uint32_t count = 5;
        EXPECT_EQ (c.effect->getParameterChoices (1, count), nullptr);

        for (uint32_t i = 0; i < c.count; ++i)
            EXPECT_EQ (c.effect->getParameter (i), c.effect->getParameterInfo (i)->defaultValue) << c.name << " " << i;
    }
}
}
