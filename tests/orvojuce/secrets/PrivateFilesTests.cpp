#include "orvojuce/secrets/PrivateFiles.h"
#include "tests/support/FileMode.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using velt::test::fileModeOf;
using orvojuce::PrivateFiles;

/** Sets the process's umask while in scope. */
struct ScopedUmask
{
    explicit ScopedUmask (mode_t mask) : previous (::umask (mask)) {}
    ~ScopedUmask() { ::umask (previous); }
    mode_t previous;
};

class PrivateFilesTest : public ::testing::Test
{
protected:
    velt::test::TemporaryHome home;
    juce::File folder = home.getFolder().getChildFile ("outer/inner");
};

TEST_F (PrivateFilesTest, FoldersAreMadeAndClosedToOthers)
{
    const ScopedUmask mask (022);
    ASSERT_TRUE (PrivateFiles::makeFolder (folder));
    EXPECT_EQ (fileModeOf (folder), 0700);
    EXPECT_EQ (fileModeOf (folder.getParentDirectory()), 0700) << "a missing parent is made private too";

    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    ASSERT_TRUE (PrivateFiles::makeFolder (folder));
    EXPECT_EQ (fileModeOf (folder), 0700);

    const auto plainFile = home.getFolder().getChildFile ("a-file");
    ASSERT_TRUE (plainFile.replaceWithText ("x"));
    EXPECT_FALSE (PrivateFiles::makeFolder (plainFile));
    EXPECT_FALSE (PrivateFiles::makeFolder (plainFile.getChildFile ("below")));
    EXPECT_FALSE (PrivateFiles::makeFolder (juce::File()));
}

TEST_F (PrivateFilesTest, TheTemporaryFileIsPrivateBeforeAnyByte)
{
    ASSERT_TRUE (PrivateFiles::makeFolder (folder));
    const auto target = folder.getChildFile ("tokens.json");
    ASSERT_TRUE (target.replaceWithText ("old"));
    ::chmod (target.getFullPathName().toRawUTF8(), 0644);

    // 0277 would leave even the owner without write access: the mode is set, not masked.
    for (const mode_t umaskValue : { (mode_t) 022, (mode_t) 0, (mode_t) 0277 })
    {
        const ScopedUmask mask (umaskValue);
        juce::File seen;
        int seenMode = -1;
        juce::int64 seenSize = -1;

        const juce::MemoryBlock data ("new\r\ncontent", 12);
        ASSERT_TRUE (PrivateFiles::replace (target, data, [&] (const juce::File& temporary)
        {
            seen = temporary;
            seenMode = fileModeOf (temporary);
            seenSize = temporary.getSize();
        }));

        EXPECT_EQ (seen.getParentDirectory(), folder);
        EXPECT_TRUE (seen.getFileName().startsWith (".tokens.json.tmp-")) << seen.getFileName();
        EXPECT_EQ (seenMode, 0600) << "umask " << umaskValue;
        EXPECT_EQ (seenSize, 0);
        EXPECT_FALSE (seen.exists()) << "renamed into place";
        EXPECT_EQ (fileModeOf (target), 0600);

        juce::MemoryBlock onDisk;
        ASSERT_TRUE (target.loadFileAsData (onDisk));
        EXPECT_EQ (onDisk, data);
    }
}

TEST_F (PrivateFilesTest, AFailedReplaceLeavesTheTargetAndNoTemporary)
{
    ASSERT_TRUE (PrivateFiles::makeFolder (folder));
    const auto target = folder.getChildFile ("busy");
    ASSERT_TRUE (target.getChildFile ("inside").createDirectory()) << "a folder that rename cannot replace";

    EXPECT_FALSE (PrivateFiles::replace (target, juce::MemoryBlock ("x", 1)));
    EXPECT_TRUE (target.getChildFile ("inside").isDirectory());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    EXPECT_FALSE (PrivateFiles::replace (home.getFolder().getChildFile ("missing/x"), juce::MemoryBlock ("x", 1)));
}
}
