#include "effects/VeltDelay.h"
#include "tests/effects/EffectTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using velt::test::Stereo;
using velt::test::testRate;

const size_t settle = (size_t) (0.1 * testRate);

size_t peakPosition (const std::vector<float>& x, size_t from, size_t to)
{
    size_t best = from;

    for (size_t i = from; i < to; ++i)
        if (std::abs (x[i]) > std::abs (x[best]))
            best = i;

    return best;
}

/** A 1 kHz burst, well inside the filters' pass band, starting at `at`. */
Stereo burstAt (size_t length, size_t at)
{
    Stereo s (length);
    const auto burst = velt::test::makeSine (441, 1000.0, testRate, 0.5f);

    for (size_t i = 0; i < burst.size(); ++i)
        s.left[at + i] = s.right[at + i] = burst.left[i] * 0.5f * (1.0f - std::cos (2.0f * juce::MathConstants<float>::pi * (float) i / 441.0f));

    return s;
}

TEST (VeltDelay, SizesItsLinesForTwoSeconds)
{
    VeltDelay delay;
    EXPECT_EQ (delay.getLineSize(), 0u);

    const struct { double rate; uint32_t frames; } cases[] = { { 44100.0, 131072 }, { 48000.0, 131072 }, { 96000.0, 262144 } };

    for (const auto& c : cases)
    {
        delay.prepare (c.rate);
        EXPECT_EQ (delay.getLineSize(), c.frames) << c.rate;
    }
}

TEST (VeltDelay, RepeatsAtTheSetTime)
{
    const struct { float seconds; size_t samples; } cases[] = { { 0.25f, 11025 }, { 2.0f, 88200 }, { 0.001f, 44 } };

    for (const auto& c : cases)
    {
        VeltDelay delay;
        delay.setParameter (VeltDelay::time, 0, c.seconds);
        delay.prepare (testRate);
        velt::test::render (delay, Stereo (settle));

        Stereo impulse (c.samples + 2000);
        impulse.left[0] = 1.0f;
        const auto out = velt::test::render (delay, impulse);

        EXPECT_NEAR (out.left[0], 0.7f, 1.0e-6f) << "30 % wet";
        for (size_t i = 1; i < c.samples; ++i)
            ASSERT_EQ (out.left[i], 0.0f) << "nothing before the repeat, at " << i;

        EXPECT_EQ (peakPosition (out.left, 1, out.size()), c.samples) << c.seconds << " s";
        EXPECT_EQ (velt::test::maxAbsDifference (out.right, std::vector<float> (out.size(), 0.0f)), 0.0f);
    }
}

TEST (VeltDelay, EachRepeatIsTheFeedbackShareOfThePrevious)
{
    VeltDelay delay;
    delay.prepare (testRate);

    const size_t period = 11025;
    const auto out = velt::test::render (delay, burstAt (settle + 5 * period, settle));

    std::vector<double> repeats;
    for (size_t k = 1; k <= 4; ++k)
        repeats.push_back (velt::test::rms (out.left, settle + k * period, settle + k * period + 600));

    EXPECT_NEAR (repeats[0] / velt::test::rms (out.left, settle, settle + 600), 0.3 / 0.7, 0.002)
        << "the burst 70 % dry, its first repeat 30 % wet";

    for (size_t k = 1; k < repeats.size(); ++k)
        EXPECT_NEAR (repeats[k] / repeats[k - 1], 0.2475, 0.0005) << "repeat " << k + 1;
}

TEST (VeltDelay, FullDepthNeverGrows)
{
    VeltDelay delay;
    delay.setParameter (VeltDelay::depth, 0, 20.0f);   // clamped to 10: feedback 0.99
    delay.setParameter (VeltDelay::time, 0, 0.01f);
    delay.setParameter (VeltDelay::wetDry, 0, 10.0f);
    delay.prepare (testRate);
    EXPECT_EQ (delay.getParameter (VeltDelay::depth), 10.0f);

    const size_t period = 441;
    const auto out = velt::test::render (delay, burstAt (settle + 300 * period, settle));

    auto previous = velt::test::rms (out.left, settle + period, settle + 2 * period);
    EXPECT_GT (previous, 0.01);

    for (size_t k = 2; k < 300; ++k)
    {
        const auto level = velt::test::rms (out.left, settle + k * period, settle + (k + 1) * period);
        ASSERT_LE (level, previous * 1.0001) << "repeat " << k;
        previous = level;
    }

    EXPECT_GT (previous, 0.0001) << "0.99 decays slowly";
}

TEST (VeltDelay, WetDryZeroPassesTheInputAndTenOnlyTheRepeats)
{
    VeltDelay dry;
    dry.setParameter (VeltDelay::wetDry, 0, 0.0f);
    dry.prepare (testRate);
    const auto noise = velt::test::makeNoise (30000, 0.9f, 4);
    EXPECT_LT (velt::test::maxAbsDifference (velt::test::render (dry, noise).left, noise.left), 1.0e-6f);

    VeltDelay wet;
    wet.setParameter (VeltDelay::wetDry, 0, 10.0f);
    wet.prepare (testRate);
    const auto out = velt::test::render (wet, burstAt (settle + 2 * 11025, settle));
    EXPECT_LT (velt::test::rms (out.left, 0, settle + 11025), 1.0e-6) << "no dry part";
    EXPECT_GT (velt::test::rms (out.left, settle + 11025, settle + 11025 + 441), 0.1);
}

TEST (VeltDelay, CutoffsAtOrAboveNyquistStayStable)
{
    for (const auto parameter : { VeltDelay::lowpass, VeltDelay::highpass })
    {
        VeltDelay delay;
        delay.setParameter (parameter, 0, 20000.0f);
        delay.setParameter (VeltDelay::depth, 0, 10.0f);
        delay.setParameter (VeltDelay::time, 0, 0.01f);
        delay.prepare (32000.0);

        const auto out = velt::test::render (delay, velt::test::makeNoise (64000, 0.5f, 8));
        const auto level = velt::test::rms (out.left, 32000, 64000);
        EXPECT_TRUE (std::isfinite (level));
        EXPECT_LT (level, 10.0) << (parameter == VeltDelay::lowpass ? "Lowpass" : "Highpass");
    }
}
}
