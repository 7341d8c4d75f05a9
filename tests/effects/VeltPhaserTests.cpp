#include "effects/VeltPhaser.h"
#include "tests/effects/EffectTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using velt::test::Stereo;
using velt::test::testRate;

const size_t settle = (size_t) (0.1 * testRate);

/** Silence long enough for every smoother to arrive, then a 0.5 impulse on both channels. */
Stereo impulseResponse (float wetDry, float bypass = 0.0f)
{
    VeltPhaser phaser;
    phaser.setParameter (VeltPhaser::wetDry, 0, wetDry);
    phaser.setParameter (VeltPhaser::bypass, 0, bypass);
    phaser.prepare (testRate);

    Stereo input (settle + 64);
    input.left[settle] = input.right[settle] = 0.5f;
    return velt::test::render (phaser, input);
}

// The dry level shows in the impulse's own sample; the wet signal is one sample late,
// and its ratio to the fully wet run (WetDry 10) is the wet level.
TEST (VeltPhaser, FollowsTheWetDryLaw)
{
    const auto fullyWet = impulseResponse (10.0f);
    ASSERT_GT (std::abs (fullyWet.left[settle + 1]), 0.1f);

    const struct { float w, wet, dry; } cases[] = {
        { -10.0f, -1.0f, 0.0f }, { -7.5f, -0.875f, 0.375f }, { -5.0f, -0.75f, 0.75f }, { 0.0f, 0.0f, 1.0f },
        { 2.5f, 0.375f, 0.875f }, { 5.0f, 0.75f, 0.75f }, { 10.0f, 1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        const auto out = impulseResponse (c.w);
        EXPECT_NEAR (out.left[settle] / 0.5f, c.dry, 1.0e-5f) << "WetDry " << c.w;
        EXPECT_NEAR (out.left[settle + 1] / fullyWet.left[settle + 1], c.wet, 1.0e-5f) << "WetDry " << c.w;
        EXPECT_NEAR (out.right[settle + 1] / fullyWet.right[settle + 1], c.wet, 1.0e-5f) << "WetDry " << c.w;

        float wet = 0, dry = 0;
        VeltPhaser::wetDryLevels (c.w, wet, dry);
        EXPECT_FLOAT_EQ (wet, c.wet);
        EXPECT_FLOAT_EQ (dry, c.dry);
    }

    const auto bypassed = impulseResponse (-10.0f, 1.0f);
    EXPECT_NEAR (bypassed.left[settle], 0.5f, 1.0e-6f) << "bypass is dry 1, wet 0 whatever WetDry says";
    EXPECT_EQ (bypassed.left[settle + 1], 0.0f);
}

TEST (VeltPhaser, BypassGivesTheInputClampedToOne)
{
    for (const bool forced : { false, true })
    {
        VeltPhaser phaser;
        phaser.setParameter (VeltPhaser::bypass, 0, forced ? 0.0f : 1.0f);
        phaser.setForcedBypass (forced);
        phaser.prepare (testRate);
        velt::test::render (phaser, velt::test::makeNoise (settle, 0.5f, 2));

        const auto input = velt::test::makeNoise (2048, 3.0f, 9);
        const auto out = velt::test::render (phaser, input);

        for (size_t i = 0; i < input.size(); ++i)
        {
            ASSERT_NEAR (out.left[i], juce::jlimit (-1.0f, 1.0f, input.left[i]), 1.0e-6f) << i << (forced ? " forced" : "");
            ASSERT_NEAR (out.right[i], juce::jlimit (-1.0f, 1.0f, input.right[i]), 1.0e-6f) << i;
        }

        EXPECT_EQ (phaser.getParameter (VeltPhaser::bypass), forced ? 0.0f : 1.0f);
    }
}

// With a 1 kHz tone (a whole number of periods in half a second) and a 1 Hz sweep, the right
// channel half a cycle apart must replay the left channel half a second later.
TEST (VeltPhaser, StereoTenPutsTheChannelsHalfACycleApart)
{
    const auto half = (size_t) (testRate / 2);
    const auto tone = velt::test::makeSine (4 * half, 1000.0, testRate, 0.3f);

    VeltPhaser together;
    together.setParameter (VeltPhaser::stereo, 0, 0.0f);
    together.prepare (testRate);
    const auto same = velt::test::render (together, tone);
    EXPECT_EQ (velt::test::maxAbsDifference (same.left, same.right), 0.0f);

    VeltPhaser apart;
    apart.setParameter (VeltPhaser::stereo, 0, 10.0f);
    apart.prepare (testRate);
    const auto out = velt::test::render (apart, tone);

    float shifted = 0.0f, unshifted = 0.0f;

    for (size_t i = half; i < 3 * half; ++i)
    {
        shifted = std::max (shifted, std::abs (out.right[i] - out.left[i + half]));
        unshifted = std::max (unshifted, std::abs (out.right[i] - out.left[i]));
    }

    EXPECT_LT (shifted, 0.01f);
    EXPECT_GT (unshifted, 0.1f);
}

// Unity feedback would be a pole at DC (positive) or at Nyquist (negative): the loop gain stays below 1.
TEST (VeltPhaser, FullFeedbackStaysBounded)
{
    const struct { float feedback; float sign; } cases[] = { { 10.0f, 1.0f }, { -10.0f, -1.0f } };

    for (const auto& c : cases)
    {
        VeltPhaser phaser;
        phaser.setParameter (VeltPhaser::feedback, 0, c.feedback);
        phaser.setParameter (VeltPhaser::lowpass, 0, 0.0f);
        phaser.setParameter (VeltPhaser::wetDry, 0, 10.0f);
        phaser.prepare (testRate);

        // DC for the positive loop, a Nyquist tone for the negative one.
        Stereo input ((size_t) (2 * testRate));
        for (size_t i = 0; i < input.size(); ++i)
            input.left[i] = input.right[i] = 0.001f * (c.sign < 0 && (i & 1) ? -1.0f : 1.0f);

        const auto out = velt::test::render (phaser, input);
        const auto level = velt::test::rms (out.left, input.size() - 4410, input.size());
        EXPECT_NEAR (level, 0.001 / (1.0 - VeltPhaser::maxFeedback), 0.01) << "Feedback " << c.feedback;
    }
}
}
