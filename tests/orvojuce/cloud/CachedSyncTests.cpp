#include "CloudSides.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
using namespace velt::test;

const juce::String idle ("0 ");

juce::String syncing (const juce::String& path) { return "1 Uploading " + path; }
juce::String synced (const juce::String& path) { return "2 Synced: " + path; }

class CachedSync : public ::testing::TestWithParam<CloudSideCase>
{
protected:
    /** A save, which a cache answers inside the call. */
    Answer save (const juce::String& path, const juce::MemoryBlock& data)
    {
        Answers answers;
        side->getProvider().saveFile (path, data, answers.result());
        EXPECT_EQ (answers->calls, 1) << "answered inside the call";
        return answers.get();
    }

    bool settleReports (int count)
    {
        return side->pumpUntil ([&] { return side->reports.get().size() >= count && side->countHolders() == 1; });
    }

    std::unique_ptr<CloudSide> side = GetParam().make();
};

TEST_P (CachedSync, OneSaveIsCachedAtOnceThenUploadedWithReports)
{
    const auto answer = save ("/Songs//a.bin", bytesOf ("abc"));
    EXPECT_TRUE (answer.ok);
    EXPECT_TRUE (answer.text.isEmpty());
    EXPECT_EQ (side->cacheFile ("Songs/a.bin").loadFileAsString(), "abc");

    ASSERT_TRUE (settleReports (3));
    auto reports = side->reports.get();
    ASSERT_EQ (reports.size(), 3);
    EXPECT_EQ (reports[0], syncing ("Songs/a.bin")) << "Syncing comes first";

    // Idle and Synced come from different threads, in either order.
    reports.remove (0);
    reports.sort (false);
    const juce::StringArray rest { idle, synced ("Songs/a.bin") };
    EXPECT_EQ (reports, rest);

    EXPECT_TRUE (sameBytes (side->cloudContent ("Songs/a.bin"), bytesOf ("abc")));
    EXPECT_EQ (side->countUploads(), 1);
}

TEST_P (CachedSync, AnEmptyReceiverStillUploads)
{
    side->getProvider().onSyncStatusChanged = nullptr;
    EXPECT_TRUE (save ("a.bin", bytesOf ("quiet")).ok);

    ASSERT_TRUE (side->pumpUntil ([&] { return side->countUploads() == 1 && side->countHolders() == 1; }));
    EXPECT_TRUE (sameBytes (side->cloudContent ("a.bin"), bytesOf ("quiet")));
}

TEST_P (CachedSync, AnEmptyBlockRemovesTheCacheFileAndUploadsNothing)
{
    ASSERT_TRUE (side->writeCacheFile ("a.bin", "old"));

    const auto answer = save ("a.bin", {});
    EXPECT_TRUE (answer.ok);
    EXPECT_TRUE (answer.text.isEmpty());
    EXPECT_FALSE (side->cacheFile ("a.bin").exists());

    ASSERT_TRUE (settleReports (3));
    const juce::StringArray expected { syncing ("a.bin"), "3 Sync Error: Could not read from cache for upload.", idle };
    EXPECT_EQ (side->reports.get(), expected);
    EXPECT_EQ (side->countUploads(), 0);
}

TEST_P (CachedSync, PathsSavedBeforeTheThreadTakesThemAreAllUploadedOnce)
{
    // The sync thread is held at its first report while four more saves queue up.
    juce::WaitableEvent go;
    std::atomic<bool> taken { false };
    side->reports.onReport = [&] (SyncReports::SyncStatus, const juce::String& text)
    {
        if (text == "Uploading first.bin")
        {
            taken = true;
            go.wait (10000);
        }
    };

    const auto holding = side->holdUploads ({ "a.bin" });
    save ("first.bin", bytesOf ("first"));
    ASSERT_TRUE (side->pumpUntil ([&] { return taken.load(); }));
    save ("a.bin", bytesOf ("a, first"));
    save ("b.bin", bytesOf ("b"));
    save ("a.bin", bytesOf ("a, second"));
    go.signal();

    if (holding)
    {
        // The upload of a waits at the service while that of b is made and answered.
        ASSERT_TRUE (side->pumpUntil ([&] { return side->reports.contains (synced ("b.bin")); }));
        EXPECT_FALSE (side->reports.contains (synced ("a.bin")));
        side->holdUploads ({});
    }

    ASSERT_TRUE (side->pumpUntil ([&]
    {
        const auto reports = side->reports.get();
        return reports.contains (synced ("a.bin")) && reports.contains (synced ("b.bin")) && reports.contains (synced ("first.bin"))
               && reports.contains (idle) && side->countHolders() == 1;
    }));

    juce::StringArray started;

    for (const auto& report : side->reports.get())
        if (report.startsWith ("1 "))
            started.add (report);

    const juce::StringArray expected { syncing ("first.bin"), syncing ("a.bin"), syncing ("b.bin") };
    EXPECT_EQ (started, expected) << "in the order of their first save; a repeated path once";
    EXPECT_EQ (side->countUploads(), 3);
    EXPECT_TRUE (sameBytes (side->cloudContent ("a.bin"), bytesOf ("a, second")));
    EXPECT_TRUE (sameBytes (side->cloudContent ("b.bin"), bytesOf ("b")));
    EXPECT_TRUE (sameBytes (side->cloudContent ("first.bin"), bytesOf ("first")));
}

TEST_P (CachedSync, AFailedUploadIsReportedAndNotRetried)
{
    side->getProvider().signOut();
    EXPECT_TRUE (save ("a.bin", bytesOf ("kept")).ok);

    ASSERT_TRUE (settleReports (3));
    const auto reports = side->reports.get();
    EXPECT_EQ (reports[0], syncing ("a.bin"));
    EXPECT_TRUE (reports.contains (idle));
    int errors = 0;

    for (const auto& report : reports)
        errors += report.startsWith ("3 Sync Error: ") ? 1 : 0;

    EXPECT_EQ (errors, 1) << reports.joinIntoString ("|");
    EXPECT_EQ (side->countUploads(), 0);
    EXPECT_EQ (side->cacheFile ("a.bin").loadFileAsString(), "kept");
}

TEST_P (CachedSync, AFailedCacheWriteSchedulesNothing)
{
    ASSERT_TRUE (side->writeCacheFile ("Songs", "a file where a folder must be"));

    const auto answer = save ("Songs/a.bin", bytesOf ("x"));
    EXPECT_FALSE (answer.ok);
    EXPECT_TRUE (answer.text.startsWith ("Could not create directory: ")) << answer.text;

    ASSERT_TRUE (side->drain());
    EXPECT_TRUE (side->reports.get().isEmpty());
    EXPECT_EQ (side->countUploads(), 0);
}

INSTANTIATE_TEST_SUITE_P (CloudProviders, CachedSync, ::testing::ValuesIn (cloudSideCases()), labelOf);
}
