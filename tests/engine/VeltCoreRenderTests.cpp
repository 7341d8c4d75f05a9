#include "tests/engine/CoreHarness.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace
{
using velt::test::CoreHarness;

// Sample at which a unit ramp queued with the harness started in a block of n samples.
float startSample (float target, int n)
{
    return static_cast<float> (n) - target;
}

TEST (RenderChunks, ItemsTakeEffectAtTheStartOfTheChunkHoldingTheirTime)
{
    struct Case
    {
        uint32_t time;
        float expectedStart;
    };

    for (const auto& c : { Case { 0, 0 }, Case { 63, 0 }, Case { 64, 64 }, Case { 70, 64 }, Case { 127, 64 } })
    {
        CoreHarness harness;
        float target = 0.0f;
        harness.queueUnitRamp (target, c.time);
        harness.core->pushNote (0, 0, 60, 100);
        harness.render (128);
        EXPECT_EQ (startSample (target, 128), c.expectedStart) << "time " << c.time;
    }
}

TEST (RenderChunks, ALaterItemQueuedFirstHoldsBackAnEarlierOne)
{
    CoreHarness harness;
    float late = 0.0f, early = 0.0f;
    harness.queueUnitRamp (late, 100);
    harness.queueUnitRamp (early, 10);
    harness.core->pushNote (0, 0, 60, 100);
    harness.render (128);

    EXPECT_EQ (startSample (late, 128), 64.0f);
    EXPECT_EQ (startSample (early, 128), 64.0f);
}

TEST (RenderChunks, AStampPastTheBlockCannotStallLaterItems)
{
    for (const bool active : { true, false })
    {
        CoreHarness harness;
        float stale = 0.0f, next = 0.0f;
        int32_t value = 0;
        harness.queueUnitRamp (stale, 5000);
        harness.core->pushData (&value, 7, 5000);

        if (active)
            harness.core->pushNote (0, 0, 60, 100);

        harness.render (128);
        EXPECT_NE (stale, 0.0f) << "active " << active;
        EXPECT_EQ (value, 7) << "active " << active;

        harness.queueUnitRamp (next, 0);
        harness.render (128);
        EXPECT_EQ (next, 128.0f) << "active " << active;
    }
}

TEST (RenderChunks, DataItemsAreStoredWholeOrAsTheir32BitValue)
{
    CoreHarness harness;
    float level = 0.0f;
    int32_t stages = 0;
    const float* routed = nullptr;
    const float source = 1.0f;

    harness.core->pushData (&level, 0.25f, 0);
    harness.core->pushData (&stages, -12, 0);
    harness.core->pushData (&routed, static_cast<uint64_t> (reinterpret_cast<uintptr_t> (&source)));
    harness.render (64);

    EXPECT_EQ (level, 0.25f);
    EXPECT_EQ (stages, -12);
    EXPECT_EQ (routed, &source);
}

TEST (Rings, DroppedPushesAreCountedSilently)
{
    CoreHarness harness;
    float target = 0.0f;
    const auto droppedBefore = harness.core->getDroppedPushCount();

    testing::internal::CaptureStdout();
    for (int i = 0; i < 8191; ++i)
        harness.core->pushData (&target, static_cast<float> (i), 0);
    harness.core->pushData (&target, 1.0f, 0);
    harness.core->pushData (&target, uint64_t { 1 });
    harness.core->pushData (&target, uint64_t { 2 });
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "") << "the audio thread pushes too: the line is setParameter's";
    EXPECT_EQ (harness.core->getDroppedPushCount() - droppedBefore, 3u);

    harness.render (64);
    EXPECT_EQ (target, 8190.0f) << "the 8191 accepted items were applied in order";
}

TEST (Rings, AFullEventRingStillWakesTheCore)
{
    CoreHarness harness;
    float target = 0.0f;

    for (int i = 0; i < 8191; ++i)
        harness.core->pushRamp (&target, 1.0f, 0.0f, 0);

    harness.core->pushNote (0, 0, 60, 100);
    harness.render (64);
    EXPECT_GT (harness.state().activeSamples, 0);
}

TEST (Rings, OtherThreadsPushWhileTheAudioThreadRendersAndPushes)
{
    CoreHarness harness;
    harness.render (64);
    constexpr int producers = 3;
    constexpr int perProducer = 2000; // all items fit the ring: none is dropped
    float targets[producers + 1] = {};
    std::vector<std::thread> threads;

    for (int p = 0; p < producers; ++p)
    {
        threads.emplace_back ([&harness, &targets, p]
        {
            for (int i = 1; i <= perProducer; ++i)
            {
                harness.core->pushData (&targets[p], static_cast<float> (i), 0);
                if (i % 100 == 0)
                    harness.core->pushNote (0, 0, 60, 0);
            }
        });
    }

    // Each producer's items arrive in its order, so its target never moves backwards.
    float seen[producers] = {};
    bool ordered = true;
    for (int block = 0; block < 400; ++block)
    {
        harness.core->pushData (&targets[producers], static_cast<float> (block), 0);
        harness.renderPrepared (64);

        for (int p = 0; p < producers; ++p)
        {
            ordered = ordered && targets[p] >= seen[p];
            seen[p] = targets[p];
        }
    }

    for (auto& thread : threads)
        thread.join();

    harness.render (64);
    EXPECT_TRUE (ordered);
    EXPECT_EQ (targets[producers], 399.0f);
}

//==============================================================================
TEST (RenderPaths, AQueuedNoteWakesASilentCore)
{
    CoreHarness harness;
    harness.render (128);
    EXPECT_EQ (harness.state().activeSamples, 0);

    harness.core->pushNote (10, 0, 60, 100);
    harness.render (128);
    EXPECT_EQ (harness.state().activeSamples, harness.state().releaseTailSamples);
}

TEST (RenderPaths, TheReleaseTailLastsReleaseTailSamplesThenTheIdlePathWritesZeros)
{
    CoreHarness harness;
    EXPECT_EQ (harness.state().releaseTailSamples, 8821) << "1 + int (0.2 * 44100)";

    harness.core->pushNote (0, 0, 60, 100);
    harness.core->pushNote (0, 0, 60, 0);

    // The tail starts after the block in which the released envelopes became idle.
    for (int block = 0; block == 0 || harness.state().egsIdle == 0; ++block)
    {
        harness.render (64);
        ASSERT_LT (block, 10000);
    }

    EXPECT_EQ (harness.state().activeSamples, harness.state().releaseTailSamples);

    int tailSamples = 0;
    while (harness.state().activeSamples > 0)
    {
        harness.render (64);
        tailSamples += 64;
    }

    EXPECT_GE (tailSamples, harness.state().releaseTailSamples);
    EXPECT_LT (tailSamples, harness.state().releaseTailSamples + 64);

    harness.render (64);
    EXPECT_TRUE (std::all_of (harness.left.begin(), harness.left.end(), [] (float s) { return s == 0.0f; }));
    EXPECT_TRUE (std::all_of (harness.right.begin(), harness.right.end(), [] (float s) { return s == 0.0f; }));
}

TEST (RenderPaths, AnEmptyBlockIsHarmlessOnBothPaths)
{
    CoreHarness harness;
    harness.render (0);
    EXPECT_EQ (harness.left[0], 1.0f) << "nothing is written";

    harness.core->pushNote (0, 0, 60, 100);
    harness.render (0);
    EXPECT_EQ (harness.state().activeSamples, harness.state().releaseTailSamples);
    EXPECT_EQ (harness.left[0], 1.0f);

    harness.render (64);
    EXPECT_EQ (harness.state().activeSamples, harness.state().releaseTailSamples - 64);
}

TEST (RenderPaths, RenderDoesNotAllocateOnEitherPath)
{
    CoreHarness harness;
    float target = 0.0f;
    harness.render (512);

    VELT_EXPECT_NO_ALLOCATION (harness.renderPrepared (512));

    harness.core->pushNote (0, 0, 60, 100);
    harness.queueUnitRamp (target, 3);
    VELT_EXPECT_NO_ALLOCATION (harness.renderPrepared (512));
    VELT_EXPECT_NO_ALLOCATION (harness.renderPrepared (512));
}
}
