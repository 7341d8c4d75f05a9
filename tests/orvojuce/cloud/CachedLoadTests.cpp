#include "CloudSides.h"

#include <gtest/gtest.h>

namespace
{
using namespace velt::test;

using Calls = std::vector<std::pair<bool, juce::String>>;

class CachedLoad : public ::testing::TestWithParam<CloudSideCase>
{
protected:
    const juce::String path { "Songs/tune.bin" };
    std::unique_ptr<CloudSide> side = GetParam().make();
};

TEST_P (CachedLoad, EveryRowOfTheTable)
{
    enum class Cache { hit, miss, folder };

    struct Row
    {
        const char* label;
        Cache cache;
        bool cloudFound;
        int cacheSecondsAfterCloud;
        bool downloads;
        Calls expected;
        juce::String cachedAfter;
    };

    const auto failure = side->downloadFailureText();
    const juce::String notChecked ("File not in cache and could not check cloud.");

    const std::vector<Row> rows {
        { "hit, metadata fails", Cache::hit, false, -2, true, { { true, "cached" } }, "cached" },
        { "hit, current", Cache::hit, true, 2, true, { { true, "cached" } }, "cached" },
        { "hit, equal times count as current", Cache::hit, true, 0, true, { { true, "cached" } }, "cached" },
        { "hit, stale, downloaded", Cache::hit, true, -2, true, { { true, "cached" }, { true, "cloud" } }, "cloud" },
        { "hit, stale, download fails", Cache::hit, true, -2, false, { { true, "cached" } }, "cached" },
        { "miss, metadata fails", Cache::miss, false, 0, true, { { false, notChecked } }, {} },
        { "miss, downloaded", Cache::miss, true, 0, true, { { true, "cloud" } }, "cloud" },
        { "miss, download fails", Cache::miss, true, 0, false, { { false, failure } }, {} },
        { "a folder in the cache, not older", Cache::folder, true, 2, true, { { false, "File not found." } }, {} },
        { "a folder in the cache, older", Cache::folder, true, -2, true, { { true, "cloud" } }, {} },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.label);
        side->reset();
        const auto cloudTime = side->seedCloudCopy (path, bytesOf ("cloud"));
        const auto cacheFile = side->cacheFile (path);

        const auto prepared = row.cache == Cache::miss
                              || ((row.cache == Cache::hit ? side->writeCacheFile (path, "cached") : cacheFile.createDirectory().wasOk())
                                  && cacheFile.setLastModificationTime (cloudTime + juce::RelativeTime::seconds (row.cacheSecondsAfterCloud)));
        ASSERT_TRUE (prepared);

        if (! row.cloudFound)
            side->failNextMetadata();

        if (! row.downloads)
            side->failNextDownload();

        const auto answers = side->load (path);
        EXPECT_EQ (answers.calls, row.expected);
        EXPECT_EQ (answers.insideTheCall, row.cache == Cache::hit ? 1u : 0u) << "the cached copy comes inside the call";
        EXPECT_TRUE (answers.onMessageThread);

        EXPECT_EQ (cacheFile.existsAsFile() ? cacheFile.loadFileAsString() : juce::String(), row.cachedAfter);

        // A download brings the cache file past the cloud copy: the next load answers once.
        if (row.cachedAfter == "cloud")
        {
            EXPECT_EQ (side->load (path).calls, Calls ({ { true, "cloud" } }));
        }
    }
}

TEST_P (CachedLoad, AnyPathSpellingMeetsTheSameItemAndCacheFile)
{
    side->seedCloudCopy (path, bytesOf ("cloud"));

    EXPECT_EQ (side->load ("/Songs//tune.bin").calls, Calls ({ { true, "cloud" } }));
    EXPECT_EQ (side->cacheFile (path).loadFileAsString(), "cloud");
    EXPECT_EQ (side->load ("Songs/tune.bin/").calls, Calls ({ { true, "cloud" } })) << "answered once: from the cache";
}

TEST_P (CachedLoad, ARefusedPathReachesNeitherCacheNorService)
{
    const auto answers = side->load ("Songs/../../outside.bin");
    EXPECT_EQ (answers.calls, Calls ({ { false, "File not in cache and could not check cloud." } }));
    EXPECT_EQ (side->getSession().requestsTo ("/").size(), 0u);
}

INSTANTIATE_TEST_SUITE_P (CloudProviders, CachedLoad, ::testing::ValuesIn (cloudSideCases()), labelOf);
}
