#include "engine/LoadingThread.h"
#include "engine/SharedWaveTables.h"
#include "engine/VeltCore.h"
#include "engine/WaveCache.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr double buildRate = 100.0;

// The core is handed the folder of its cache: any folder, not only the application's.
juce::File cacheFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("handed cache folder");
}

void runLoader (VeltCore& core, double rate = buildRate)
{
    LoadingThread loader (core, rate, cacheFolder());
    EXPECT_EQ (loader.getThreadName(), "LoadingThread");
    ASSERT_TRUE (loader.startThread());
    ASSERT_TRUE (loader.waitForThreadToExit (60000));
}

class SharedTables : public testing::Test
{
protected:
    void SetUp() override { testing::internal::CaptureStdout(); }
    void TearDown() override { testing::internal::GetCapturedStdout(); }

    SharedWaveTables& shared = SharedWaveTables::getInstance();
    velt::test::TemporaryHome home;
};

TEST_F (SharedTables, TheFirstLoaderBuildsAndTheLastCoreFrees)
{
    auto first = std::make_unique<VeltCore>();
    EXPECT_FALSE (first->hasWaveTables());
    EXPECT_EQ (shared.getInstanceCount(), 0);

    runLoader (*first);

    EXPECT_TRUE (first->hasWaveTables());
    EXPECT_EQ (shared.getInstanceCount(), 1);
    EXPECT_TRUE (WaveCache::getCacheFile (cacheFolder()).existsAsFile());
    EXPECT_EQ (first->getWaveTables().getDistinctCount(), 6u);

    first.reset();

    EXPECT_EQ (shared.getInstanceCount(), 0);
    EXPECT_FALSE (shared.isReady());
    EXPECT_EQ (shared.getTables().getBuffer(), nullptr);
    EXPECT_EQ (shared.getTables().getPointerTable(), nullptr);
    EXPECT_FALSE (shared.getTables().hasHarmonicCounts());
}

TEST_F (SharedTables, ASecondCoreNeitherRebuildsNorReloads)
{
    auto first = std::make_unique<VeltCore>();
    runLoader (*first);
    const auto* buffer = first->getWaveTables().getBuffer();

    // Without the file a rebuild would write a new one, and a reload would fail.
    ASSERT_TRUE (WaveCache::getCacheFile (cacheFolder()).deleteFile());

    auto second = std::make_unique<VeltCore>();
    runLoader (*second, 48000.0);

    EXPECT_EQ (shared.getInstanceCount(), 2);
    EXPECT_EQ (second->getWaveTables().getBuffer(), buffer);
    EXPECT_EQ (second->getWaveTables().getDistinctCount(), 6u) << "the tables stay as built, at the first rate";
    EXPECT_FALSE (WaveCache::getCacheFile (cacheFolder()).exists());

    second.reset();
    EXPECT_EQ (shared.getInstanceCount(), 1);
    EXPECT_TRUE (shared.isReady());
    EXPECT_EQ (first->getWaveTables().getBuffer(), buffer);

    first.reset();
    EXPECT_EQ (shared.getInstanceCount(), 0);

    auto later = std::make_unique<VeltCore>();
    runLoader (*later, 250.0);
    EXPECT_EQ (later->getWaveTables().getDistinctCount(), 15u) << "a later core builds again, at its own rate";
    EXPECT_TRUE (WaveCache::getCacheFile (cacheFolder()).existsAsFile());
}

TEST_F (SharedTables, ACoreWhoseLoaderNeverRanReleasesNothing)
{
    auto holder = std::make_unique<VeltCore>();
    runLoader (*holder);

    {
        VeltCore bystander;
        bystander.releaseWaveTables();
    }

    EXPECT_EQ (shared.getInstanceCount(), 1);
    EXPECT_TRUE (shared.isReady());
}

TEST_F (SharedTables, EachCoreTakesOneShareHoweverOftenItAsks)
{
    VeltCore core;
    runLoader (core);
    EXPECT_TRUE (core.acquireWaveTables (buildRate, cacheFolder()));
    EXPECT_EQ (shared.getInstanceCount(), 1);

    core.releaseWaveTables();
    core.releaseWaveTables();
    EXPECT_EQ (shared.getInstanceCount(), 0);
}

TEST_F (SharedTables, CoresMadeAndDestroyedOnSeveralThreadsShareCleanly)
{
    std::vector<std::thread> threads;

    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back ([]
        {
            for (int round = 0; round < 3; ++round)
            {
                auto core = std::make_unique<VeltCore>();
                LoadingThread loader (*core, buildRate, cacheFolder());
                loader.startThread();
                loader.waitForThreadToExit (-1);

                // A finished loader means complete tables, whoever built them.
                const auto& tables = core->getWaveTables();
                EXPECT_TRUE (core->hasWaveTables());
                EXPECT_EQ (tables.getTable (WaveTables::sineRow, 0)[2048], 1.0f);
                EXPECT_NE (tables.getTable (WaveTables::numWaveforms - 1, 0)[100], 0.0f);
            }
        });
    }

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (shared.getInstanceCount(), 0);
    EXPECT_FALSE (shared.isReady());
}
}
