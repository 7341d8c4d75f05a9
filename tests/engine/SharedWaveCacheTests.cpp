#include "app/folders/DataFolders.h"
#include "engine/SharedWaveTables.h"
#include "engine/WaveCache.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/waves/SharedWaveCache.h"

#include <gtest/gtest.h>

namespace
{
TEST (SharedWaveCache, AHomeLinkedToItLoadsInsteadOfGenerating)
{
    velt::test::TemporaryHome home;
    velt::test::linkSharedWaveCache (home.getFolder());

    const auto cache = WaveCache::getCacheFile (locateAppDataProductFolder());
    ASSERT_TRUE (cache.isSymbolicLink());
    EXPECT_EQ (cache.getSize(), 201143320);

    testing::internal::CaptureStdout();
    ASSERT_TRUE (SharedWaveTables::getInstance().acquire (44100.0, locateAppDataProductFolder()));
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "") << "loaded, not generated";
    EXPECT_EQ (SharedWaveTables::getInstance().getTables().getTable (WaveTables::sineRow, 0)[2048], 1.0f);
    SharedWaveTables::getInstance().release();
}
}
