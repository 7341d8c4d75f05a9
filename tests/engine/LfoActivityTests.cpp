// The LFO activity records: the take against a concurrent writer, its empty and overfull cases,
// and the core feeding them from both render paths.

#include "engine/LfoActivityRecord.h"
#include "tests/engine/CoreHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
constexpr int32_t blockSize = 64;

// Every per-sample value is a multiple of 1/8, so each block sum and every sum of whole blocks
// below 2^24 is exact in a float: a take's sum can be compared bit for bit.
float blockValue (int block) { return static_cast<float> (block % 4 + 1) * 0.125f; }
float blockSum (int block) { return blockValue (block) * blockSize; }

TEST (LfoActivityRecord, TakesUnderAConcurrentWriterHoldWholeBlocksAndLoseNothing)
{
    constexpr int numBlocks = 200000;
    LfoActivityRecord record;
    std::atomic<bool> written { false };

    std::thread writer ([&]
    {
        for (int b = 0; b < numBlocks; ++b)
        {
            record.add (blockSum (b), blockSize);
            std::this_thread::yield();
        }

        written = true;
    });

    std::vector<LfoActivityRecord::Totals> takes;

    for (bool last = false; ! last;)
    {
        last = written.load();
        takes.push_back (record.takeTotals());
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    writer.join();

    // The takes cut the blocks into runs in writing order; each must hold its own run's sum.
    int next = 0;

    for (size_t t = 0; t < takes.size(); ++t)
    {
        const auto& take = takes[t];
        ASSERT_EQ (take.count % blockSize, 0) << "take " << t;

        float expected = 0.0f;
        const auto end = next + take.count / blockSize;
        ASSERT_LE (end, numBlocks) << "take " << t;

        for (; next < end; ++next)
            expected += blockSum (next);

        ASSERT_EQ (take.sum, expected) << "take " << t << " ends at block " << end;
    }

    EXPECT_EQ (next, numBlocks);
    EXPECT_EQ (record.takeTotals().count, 0);
    RecordProperty ("takes", static_cast<int> (takes.size()));
}

TEST (LfoActivityRecord, AnEmptyTakeKeepsThePreviousMeanAndAnOverfullRecordKeepsTheNewestCall)
{
    LfoActivityRecord record;
    EXPECT_EQ (record.take(), 0.0f) << "dark before anything was rendered";

    record.add (48.0f, 64);
    EXPECT_EQ (record.take(), 0.75f);
    EXPECT_EQ (record.take(), 0.75f) << "nothing rendered: no division by zero, the level stays";
    EXPECT_EQ (record.getPreviousMean(), 0.75f);

    record.add (0.0f, 0);
    EXPECT_EQ (record.takeTotals().count, 0);

    // Far past any take period: the count must not overflow, the mean stays that of recent samples.
    for (int i = 0; i < LfoActivityRecord::maxCount / 4096 + 1; ++i)
        record.add (4096.0f, 4096);

    record.add (25.0f, 100);
    const auto totals = record.takeTotals();
    EXPECT_GT (totals.count, 0);
    EXPECT_LE (totals.count, LfoActivityRecord::maxCount);
    EXPECT_EQ (totals.sum, static_cast<float> (totals.count - 100) + 25.0f);
}

TEST (LfoActivityRecord, TheCoreAddsEverySampleItRendersOnTheIdleAndTheActivePath)
{
    // One core renders sample by sample, so each sample's LFO outputs can be read from its state;
    // the other renders the same in blocks and is taken between them.
    velt::test::CoreHarness single, blocks;

    for (auto* h : { &single, &blocks })
    {
        h->core->setParameter (76, 0, 1.0f);   // LFO 1 triangle
        h->core->setParameter (79, 0, 6.0f);
        h->core->setParameter (80, 0, 0.0f);   // LFO 2 saw
        h->core->setParameter (83, 0, 3.0f);
        h->render (64);
        h->core->takeLfoActivity (0);
        h->core->takeLfoActivity (1);
    }

    const int blockLengths[] = { 441, 1, 256, 97, 882, 128, 512, 333 };

    for (int i = 0; i < 8; ++i)
    {
        const auto activePath = i >= 4;
        SCOPED_TRACE (activePath ? "note held" : "idle");

        if (i == 4)
            for (auto* h : { &single, &blocks })
                h->core->pushNote (0, 0, 60, 100);

        std::array<double, 2> sums {};

        for (int s = 0; s < blockLengths[i]; ++s)
        {
            single.render (1);

            for (size_t l = 0; l < 2; ++l)
                sums[l] += single.state().lfoOutput[l];
        }

        blocks.render (blockLengths[i]);
        EXPECT_EQ (blocks.state().activeSamples > 0, activePath);

        for (int l = 0; l < 2; ++l)
            EXPECT_NEAR (blocks.core->takeLfoActivity (l), sums[(size_t) l] / blockLengths[i], 1.0e-5) << "LFO " << l + 1;
    }

    const auto held = blocks.core->takeLfoActivity (0);
    EXPECT_EQ (blocks.core->takeLfoActivity (0), held) << "no render since: the level stays";
}
}
