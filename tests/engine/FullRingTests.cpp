#include "tests/engine/CoreHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{
constexpr uint32_t transposeIndex = 116;
constexpr uint32_t masterLevelIndex = 129;

int countLines (const std::string& text, const std::string& line)
{
    int count = 0;

    for (auto at = text.find (line); at != std::string::npos; at = text.find (line, at + 1))
        ++count;

    return count;
}
}

TEST (FullRing, UpdatesBeyondTheRingCoalesceAndTheLatestValueArrives)
{
    velt::test::CoreHarness harness;
    auto& core = *harness.core;

    // Far more items than the rings hold, with nothing drained meanwhile.
    testing::internal::CaptureStdout();

    for (int i = 0; i < 20000; ++i)
    {
        core.setParameter (transposeIndex, 0, (float) (i % 48 - 24));
        core.setParameter (masterLevelIndex, 0, (float) (i % 100) / 100.0f);
    }

    const auto printed = testing::internal::GetCapturedStdout();
    ASSERT_GT (core.getDroppedPushCount(), 0u);
    EXPECT_TRUE (core.hasPendingParameters());
    EXPECT_LE (countLines (printed, "Data queue full!!\n"), 1) << "at most one line a second";
    EXPECT_GE (countLines (printed, "Data queue full!!\n"), 1);

    harness.render (64);
    EXPECT_TRUE (core.applyPendingParameters());
    harness.render (44100 / 5);

    EXPECT_EQ (harness.state().transpose, (float) (19999 % 48 - 24));
    EXPECT_FLOAT_EQ (core.getParameterValue (masterLevelIndex), 0.99f);
}

TEST (FullRing, AHeldBackValueNeverOvertakesANewerOne)
{
    velt::test::CoreHarness harness;
    auto& core = *harness.core;

    testing::internal::CaptureStdout();

    for (int i = 0; i < 10000; ++i)
        core.setParameter (transposeIndex, 0, 5.0f);

    testing::internal::GetCapturedStdout();
    harness.render (64);

    // The next write converts the held-back value first, then its own.
    core.setParameter (transposeIndex, 0, -3.0f);
    harness.render (64);
    EXPECT_EQ (harness.state().transpose, -3.0f);
    EXPECT_FALSE (core.hasPendingParameters());
}

TEST (FullRing, WritersOnTwoThreadsWhileTheAudioThreadRendersEndWithTheStoredValues)
{
    velt::test::CoreHarness harness;
    auto& core = *harness.core;
    std::atomic<bool> writing { true };

    testing::internal::CaptureStdout();
    std::thread audio ([&]
    {
        while (writing.load())
            harness.render (64);
    });

    const auto write = [&core] (int offset)
    {
        for (int i = 0; i < 30000; ++i)
            core.setParameter (transposeIndex, 0, (float) ((i + offset) % 48 - 24));
    };

    std::thread first (write, 0), second (write, 7);
    first.join();
    second.join();
    writing = false;
    audio.join();
    testing::internal::GetCapturedStdout();

    harness.render (64);
    core.applyPendingParameters();
    harness.render (64);
    EXPECT_EQ (harness.state().transpose, core.getParameterValue (transposeIndex));
}
