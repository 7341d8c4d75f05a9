#include "tests/engine/CoreHarness.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using velt::test::CoreHarness;

constexpr double rate = 48000.0;

// A duration that truncates to exactly the given number of steps at 48 kHz.
float secondsFor (int steps)
{
    return static_cast<float> ((steps + 0.5) / rate);
}

TEST (Ramps, AParameterRampTakes2400StepsAndEndsExactlyOnItsValue)
{
    CoreHarness harness (rate);
    float counter = 0.0f, level = 0.0f;
    harness.core->pushRamp (&counter, 2400.0f, 0.05f, 0);
    harness.core->pushRamp (&level, 0.7f, 0.05f, 0);

    harness.render (1200);
    EXPECT_EQ (counter, 1200.0f);
    EXPECT_NEAR (level, 0.35f, 1.0e-4f);

    harness.render (1199);
    EXPECT_EQ (counter, 2399.0f) << "one step is still to go";

    harness.render (1);
    EXPECT_EQ (counter, 2400.0f);
    EXPECT_EQ (level, 0.7f) << "the block end removes the rounding error of the additions";

    harness.render (64);
    EXPECT_EQ (counter, 2400.0f);
    EXPECT_EQ (level, 0.7f);
}

TEST (Ramps, ANewRequestForTheSameTargetRestartsFromThePresentValue)
{
    CoreHarness harness (rate);
    float target = 0.0f;
    harness.core->pushRamp (&target, 1.0f, 0.05f, 0);
    harness.render (1200);
    ASSERT_NEAR (target, 0.5f, 1.0e-4f);

    harness.core->pushRamp (&target, 0.0f, 0.05f, 0);
    harness.render (1200);
    EXPECT_NEAR (target, 0.25f, 1.0e-4f) << "only one slot moves the target";

    harness.render (1200);
    EXPECT_EQ (target, 0.0f);
}

TEST (Ramps, ARampShorterThanOneStepAppliesAtOnceAndFreesARunningOne)
{
    CoreHarness harness (rate);
    float target = 0.0f;
    harness.core->pushRamp (&target, 1.0f, 1.0f, 0);
    harness.render (64);
    ASSERT_GT (target, 0.0f);

    for (const float seconds : { 0.0f, -1.0f, 0.00002f })
    {
        harness.core->pushRamp (&target, 5.0f, seconds, 0);
        harness.render (64);
        EXPECT_EQ (target, 5.0f) << seconds;
        target = 0.0f;
        harness.render (64);
        EXPECT_EQ (target, 0.0f) << "no ramp keeps moving it, seconds " << seconds;
    }
}

TEST (Ramps, EveryRampOfAFullPoolRunsAndOneMoreStealsTheNearestToCompletion)
{
    CoreHarness harness (rate);
    std::array<float, VeltCore::numRampSlots> targets {};

    for (size_t i = 0; i < targets.size(); ++i)
    {
        const auto shortest = i == 10 || i == 20;
        harness.core->pushRamp (&targets[i], 1.0f, shortest ? 0.5f : 1.0f, 0);
    }

    harness.render (64);
    for (size_t i = 0; i < targets.size(); ++i)
        EXPECT_NEAR (targets[i], (i == 10 || i == 20) ? 64.0f / 24000.0f : 64.0f / 48000.0f, 1.0e-6f) << i;

    float extra = 0.0f;
    harness.core->pushRamp (&extra, 1.0f, 1.0f, 0);
    harness.render (64);

    EXPECT_EQ (targets[20], 1.0f) << "the later of the two nearest to completion is stolen and completed";
    EXPECT_NEAR (targets[10], 128.0f / 24000.0f, 1.0e-6f);
    EXPECT_NEAR (extra, 64.0f / 48000.0f, 1.0e-6f);
}

TEST (Ramps, ARunOutSlotReusedWithinTheBlockLeavesItsTargetExact)
{
    constexpr int steps = 10;
    constexpr float end = 0.1f;

    float additions = 0.0f;
    for (int i = 0; i < steps; ++i)
        additions += end / static_cast<float> (steps);
    ASSERT_NE (additions, end) << "the case needs a rounding error to remove";

    CoreHarness harness (rate);
    float first = 0.0f, second = 0.0f;
    harness.core->pushRamp (&first, end, secondsFor (steps), 0);
    harness.core->pushRamp (&second, 1.0f, 1.0f, 64);
    harness.render (128);

    EXPECT_EQ (first, end);
    EXPECT_GT (second, 0.0f);
}
}
