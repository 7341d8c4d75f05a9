#include "app/folders/DataFolders.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
TEST (DataFolders, ApplicationDataLiesUnderTheUsersHome)
{
    velt::test::TemporaryHome home;

    EXPECT_EQ (getAppDataFolder(), home.getFolder().getChildFile (".config"));
    EXPECT_EQ (locateAppDataProductFolder(), home.getFolder().getChildFile (".config/VELT"));
}

TEST (DataFolders, LocatingTheProductFolderCreatesNothing)
{
    velt::test::TemporaryHome home;

    locateAppDataProductFolder();

    EXPECT_FALSE (home.getFolder().getChildFile (".config").exists());
}

TEST (DataFolders, ProductFolderIsCreatedWithItsParentsOnFirstUseAndReusedAfter)
{
    velt::test::TemporaryHome home;
    const auto expected = home.getFolder().getChildFile (".config/VELT");

    const auto first = getAppDataProductFolder();
    ASSERT_TRUE (first.isLocalFile());
    EXPECT_EQ (first.getLocalFile(), expected);
    EXPECT_TRUE (expected.isDirectory());

    const auto marker = expected.getChildFile ("keep.txt");
    ASSERT_TRUE (marker.replaceWithText ("x"));

    EXPECT_EQ (getAppDataProductFolder().getLocalFile(), expected);
    EXPECT_TRUE (marker.existsAsFile()) << "a second call must not recreate the folder";
}

TEST (DataFolders, SoundsFolderCreatesOnlyWhatIsMissing)
{
    velt::test::TemporaryHome home;
    const auto product = home.getFolder().getChildFile ("Documents/VELT");

    ASSERT_TRUE (product.createDirectory());
    const auto marker = product.getChildFile ("keep.txt");
    ASSERT_TRUE (marker.replaceWithText ("x"));

    const auto sounds = getUserSoundsFolder();

    EXPECT_EQ (sounds, product.getChildFile ("Sounds"));
    EXPECT_TRUE (sounds.isDirectory());
    EXPECT_TRUE (marker.existsAsFile());
}

TEST (DataFolders, SoundsFolderOnANewProfileCreatesBothLevels)
{
    velt::test::TemporaryHome home;

    const auto sounds = getUserSoundsFolder();

    EXPECT_EQ (sounds, home.getFolder().getChildFile ("Documents/VELT/Sounds"));
    EXPECT_TRUE (sounds.isDirectory());
    EXPECT_EQ (getUserSoundsFolder(), sounds);
}
}
