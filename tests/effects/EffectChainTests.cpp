#include "effects/EffectChain.h"
#include "effects/VeltChorus.h"
#include "effects/VeltDelay.h"
#include "effects/VeltPhaser.h"
#include "effects/VeltReverb.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using velt::test::Stereo;
using velt::test::testRate;

Stereo runChain (EffectChain& chain, Stereo signal, int blockSize = 512)
{
    for (size_t start = 0; start < signal.size(); start += (size_t) blockSize)
        chain.process (signal.left.data() + start, signal.right.data() + start,
                       (int) std::min ((size_t) blockSize, signal.size() - start));

    return signal;
}

TEST (EffectChain, HoldsTheFiveEffectsInChainOrder)
{
    EffectChain chain;
    const char* names[] = { "VELT Phaser", "VELT Chorus", "VELT Delay1", "VELT Delay2", "VELT Reverb" };

    for (int i = 0; i < EffectChain::numEffects; ++i)
    {
        EXPECT_EQ (chain.getEffect (i).getName(), juce::String (names[i]));
        EXPECT_FALSE (chain.isBypassed (i));
    }

    // The same as running the effects one after another, in place.
    VeltPhaser phaser;
    VeltChorus chorus;
    VeltDelay delay1, delay2;
    VeltReverb reverb;
    OrvofxCore* byHand[] = { &phaser, &chorus, &delay1, &delay2, &reverb };
    chain.prepare (testRate);

    for (auto* effect : byHand)
        effect->prepare (testRate);

    const auto input = velt::test::makeNoise (20000, 1.5f, 21);
    const auto chained = runChain (chain, input);

    auto expected = input;
    {
        const juce::ScopedNoDenormals noDenormals;

        for (size_t start = 0; start < expected.size(); start += 512)
            for (auto* effect : byHand)
            {
                const auto n = (int) std::min ((size_t) 512, expected.size() - start);
                auto* l = expected.left.data() + start;
                auto* r = expected.right.data() + start;
                effect->process (l, r, l, r, n);
            }
    }

    EXPECT_EQ (velt::test::maxAbsDifference (chained.left, expected.left), 0.0f);
    EXPECT_EQ (velt::test::maxAbsDifference (chained.right, expected.right), 0.0f);
}

// A global switch must sound like the effect's own Bypass without ever writing it, so a
// program saved meanwhile keeps the user's value, and a change made meanwhile survives.
TEST (EffectChain, BypassSwitchSoundsLikeTheStoredBypassButLeavesItAlone)
{
    EffectChain switched, stored;
    switched.prepare (testRate);
    stored.prepare (testRate);
    const auto input = velt::test::makeNoise (30000, 0.5f, 22);

    switched.setBypassed (EffectChain::delay1, true);
    stored.getEffect (EffectChain::delay1).setParameter (VeltDelay::bypass, 0, 1.0f);

    const auto a = runChain (switched, input);
    const auto b = runChain (stored, input);
    EXPECT_EQ (velt::test::maxAbsDifference (a.left, b.left), 0.0f);
    EXPECT_EQ (velt::test::maxAbsDifference (a.right, b.right), 0.0f);
    EXPECT_EQ (switched.getEffect (EffectChain::delay1).getParameter (VeltDelay::bypass), 0.0f);
    EXPECT_EQ (switched.getEffect (EffectChain::delay1).getParameterText (VeltDelay::bypass), juce::String ("Off"));

    // Set to on while forced, the stored value holds after the switch is released.
    switched.getEffect (EffectChain::delay1).setParameter (VeltDelay::bypass, 0, 1.0f);
    switched.setBypassed (EffectChain::delay1, false);
    EXPECT_FALSE (switched.isBypassed (EffectChain::delay1));
    const auto c = runChain (switched, input);
    const auto d = runChain (stored, input);
    EXPECT_EQ (velt::test::maxAbsDifference (c.left, d.left), 0.0f);
}

TEST (EffectChain, EverySwitchSetGivesTheClampedInput)
{
    EffectChain chain;
    chain.prepare (testRate);

    for (int i = 0; i < EffectChain::numEffects; ++i)
        chain.setBypassed (i, true);

    const auto input = velt::test::makeNoise (20000, 2.0f, 23);
    const auto out = runChain (chain, input);

    for (size_t i = 4410; i < input.size(); ++i)
    {
        ASSERT_NEAR (out.left[i], juce::jlimit (-1.0f, 1.0f, input.left[i]), 1.0e-5f) << i;
        ASSERT_NEAR (out.right[i], juce::jlimit (-1.0f, 1.0f, input.right[i]), 1.0e-5f) << i;
    }

    for (int i = 0; i < EffectChain::numEffects; ++i)
        EXPECT_EQ (chain.getEffect (i).getParameter (0), 0.0f);
}

TEST (EffectChain, ProcessingDoesNotAllocate)
{
    EffectChain chain;
    chain.prepare (testRate);
    chain.setBypassed (EffectChain::chorus, true);

    for (int i = 0; i < EffectChain::numEffects; ++i)
        chain.getEffect (i).setParameter (1, 100, chain.getEffect (i).getParameterInfo (1)->maxValue);

    auto signal = velt::test::makeNoise (2048, 0.5f, 24);
    VELT_EXPECT_NO_ALLOCATION (chain.process (signal.left.data(), signal.right.data(), 2048));
}

// The message thread sets parameters and switches while the audio thread processes.
TEST (EffectChain, TakesChangesFromAnotherThreadWhileProcessing)
{
    EffectChain chain;
    chain.prepare (testRate);
    std::atomic<bool> running { true };

    std::thread producer ([&]
    {
        for (uint32_t round = 0; running.load(); ++round)
        {
            const auto slot = (int) (round % EffectChain::numEffects);
            auto& effect = chain.getEffect (slot);
            const auto index = 1 + round % (effect.getNumParameters() - 1);
            const auto* row = effect.getParameterInfo (index);
            effect.setParameter (index, round % 512, row->minValue + (row->maxValue - row->minValue) * (float) (round % 7) / 6.0f);
            chain.setBypassed (slot, round % 3 == 0);
        }
    });

    const auto noise = velt::test::makeNoise (512, 0.5f, 25);
    auto signal = noise;
    bool finite = true;

    for (int block = 0; block < 400; ++block)
    {
        signal = noise;
        chain.process (signal.left.data(), signal.right.data(), 512);

        for (size_t i = 0; i < signal.size(); ++i)
            finite = finite && std::isfinite (signal.left[i]) && std::isfinite (signal.right[i]);
    }

    running = false;
    producer.join();
    EXPECT_TRUE (finite);
}
}
