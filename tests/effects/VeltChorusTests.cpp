#include "effects/VeltChorus.h"
#include "tests/effects/EffectTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using velt::test::Stereo;
using velt::test::testRate;

TEST (VeltChorus, SizesItsLinesForTheRate)
{
    VeltChorus chorus;
    EXPECT_EQ (chorus.getLineSize(), 0u);

    const struct { double rate; uint32_t frames; } cases[] = {
        { 44100.0, 65536 }, { 48000.0, 65536 }, { 25400.0, 65536 }, { 22050.0, 256 }, { 96000.0, 65536 },
    };

    for (const auto& c : cases)
    {
        chorus.prepare (c.rate);
        EXPECT_EQ (chorus.getLineSize(), c.frames) << c.rate;
    }
}

TEST (VeltChorus, OutputsSilenceBeforeItIsPrepared)
{
    VeltChorus chorus;
    const auto out = velt::test::render (chorus, velt::test::makeNoise (300, 0.5f, 3));
    EXPECT_EQ (velt::test::maxAbsDifference (out.left, std::vector<float> (300, 0.0f)), 0.0f);
}

// On a ramp x[n] = n a linearly interpolated tap reads exactly n - d, so at Mix 10
// (half dry, half wet) the tap's delay is d = 2 (x - out).
TEST (VeltChorus, TapsSweepInOppositeDirectionsOncePerCycle)
{
    VeltChorus chorus;
    chorus.prepare (testRate);

    const size_t length = (size_t) (1.2 * testRate);
    Stereo ramp (length);

    for (size_t i = 0; i < length; ++i)
        ramp.left[i] = ramp.right[i] = (float) i;

    const auto out = velt::test::render (chorus, ramp);

    const auto base = 70.56, top = 70.56 + 0.7 * 370.44;   // Depth 7 of the 8.4 ms sweep
    double minL = 1e9, maxL = 0, minR = 1e9, maxR = 0;
    size_t maxAt = 0;

    for (size_t i = (size_t) (0.1 * testRate); i < (size_t) (1.1 * testRate); ++i)
    {
        const auto dL = 2.0 * (ramp.left[i] - out.left[i]);
        const auto dR = 2.0 * (ramp.right[i] - out.right[i]);
        ASSERT_NEAR (dL + dR, base + top, 0.05) << "the right tap mirrors the left one at " << i;

        if (dL > maxL) { maxL = dL; maxAt = i; }
        minL = std::min (minL, dL);
        minR = std::min (minR, dR);
        maxR = std::max (maxR, dR);
    }

    EXPECT_NEAR (minL, base, 0.05);
    EXPECT_NEAR (maxL, top, 0.05);
    EXPECT_NEAR (top, 329.87, 0.01);
    EXPECT_NEAR (minR, base, 0.05);
    EXPECT_NEAR (maxR, top, 0.05);

    // The left tap is longest where the LFO wraps (phase ±1): at 0.5 s, then once a second.
    const auto cycles = (double) maxAt / testRate - 0.5;
    EXPECT_NEAR (cycles - std::round (cycles), 0.0, 0.001);
}

TEST (VeltChorus, MixZeroPassesTheInputAndMixTenIsHalfDry)
{
    VeltChorus chorus;
    chorus.setParameter (VeltChorus::mix, 0, 0.0f);
    chorus.prepare (testRate);

    const auto noise = velt::test::makeNoise ((size_t) testRate / 2, 0.8f, 5);
    auto out = velt::test::render (chorus, noise);
    EXPECT_LT (velt::test::maxAbsDifference (out.left, noise.left), 1.0e-6f);
    EXPECT_LT (velt::test::maxAbsDifference (out.right, noise.right), 1.0e-6f);

    // An impulse at Mix 10: half of it passes at once, the rest comes back delayed.
    chorus.setParameter (VeltChorus::mix, 0, 10.0f);
    velt::test::render (chorus, Stereo (4410));
    Stereo impulse (2000);
    impulse.left[0] = 1.0f;
    out = velt::test::render (chorus, impulse);
    EXPECT_NEAR (out.left[0], 0.5f, 1.0e-5f);

    double delayed = 0.0;
    for (size_t i = 70; i < 400; ++i)
        delayed += out.left[i];
    EXPECT_NEAR (delayed, 0.5, 0.01) << "the moving tap stretches the echo slightly";

    for (size_t i = 1; i < 70; ++i)
        ASSERT_EQ (out.left[i], 0.0f) << "no tap is shorter than 1.6 ms";
}

TEST (VeltChorus, FadesInFromDryAfterReset)
{
    VeltChorus chorus;
    chorus.prepare (testRate);
    const auto ramp = [] { Stereo s (2000); for (size_t i = 0; i < 2000; ++i) s.left[i] = s.right[i] = 1000.0f + (float) i; return s; }();
    const auto out = velt::test::render (chorus, ramp);

    EXPECT_EQ (out.left[0], ramp.left[0]) << "fully dry on the first sample";
    EXPECT_GT (ramp.left[200] - out.left[200], 30.0f) << "wet within a few milliseconds";
}
}
