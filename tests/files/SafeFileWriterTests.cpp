#include "files/SafeFileWriter.h"
#include "files/StaleTemporaries.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
int countEntries (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*");
}

bool writeText (const juce::File& target, const juce::String& text)
{
    return SafeFileWriter::write (target, [&text] (juce::OutputStream& out) { return out.writeText (text, false, false, nullptr); });
}

SafeFileWriter::Outcome replaceText (const juce::File& target, const juce::String& text)
{
    return SafeFileWriter::replace (target, [&text] (juce::OutputStream& out) { return out.writeText (text, false, false, nullptr); });
}
}

TEST (SafeFileWriter, ReplacesTheFileWhenCompleteAndLeavesNothingElse)
{
    velt::test::TemporaryHome home;
    const auto target = home.getFolder().getChildFile ("Default.veltpresets");
    target.replaceWithText ("old content that is longer than the new one");

    EXPECT_TRUE (writeText (target, "new"));
    EXPECT_EQ (target.loadFileAsString(), "new");
    EXPECT_EQ (countEntries (home.getFolder()), 1);
}

TEST (SafeFileWriter, FailedWriteKeepsTheOldFile)
{
    velt::test::TemporaryHome home;
    const auto target = home.getFolder().getChildFile ("Default.veltpresets");
    target.replaceWithText ("old");

    EXPECT_EQ (SafeFileWriter::replace (target, [] (juce::OutputStream& out)
    {
        out.writeText ("half of it", false, false, nullptr);
        return false;
    }), SafeFileWriter::Outcome::notWritten);
    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_EQ (countEntries (home.getFolder()), 1);

    // A folder in the target's place cannot be renamed over.
    const auto occupied = home.getFolder().getChildFile ("occupied");
    ASSERT_TRUE (occupied.getChildFile ("inside").create());
    EXPECT_EQ (replaceText (occupied, "x"), SafeFileWriter::Outcome::notRenamed);
    EXPECT_TRUE (occupied.getChildFile ("inside").existsAsFile());
    EXPECT_EQ (countEntries (home.getFolder()), 2);

    // A file in the place of the target's folder: nothing can be written there.
    EXPECT_EQ (replaceText (target.getChildFile ("below"), "x"), SafeFileWriter::Outcome::notWritten);
    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_EQ (countEntries (home.getFolder()), 2);
}

TEST (SafeFileWriter, AKilledWriteKeepsTheOldFileAndItsTemporaryIsRemovedAtTheNextStart)
{
    velt::test::TemporaryHome home;
    const auto target = home.getFolder().getChildFile ("Default.veltpresets");
    target.replaceWithText ("old");

    const auto child = fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        SafeFileWriter::write (target, [] (juce::OutputStream& out)
        {
            out.writeText ("half of it", false, false, nullptr);
            out.flush();
            _exit (3);
            return true;
        });
        _exit (0);
    }

    int status = 0;
    waitpid (child, &status, 0);
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 3);
    EXPECT_EQ (target.loadFileAsString(), "old");
    ASSERT_EQ (countEntries (home.getFolder()), 2) << "the killed writer's temporary file";

    EXPECT_EQ (StaleTemporaries::remove (target), 1);
    EXPECT_EQ (countEntries (home.getFolder()), 1);
    EXPECT_EQ (target.loadFileAsString(), "old");
}

TEST (StaleTemporaries, RemovesOnlyAbandonedTemporariesOfTheTarget)
{
    velt::test::TemporaryHome home;
    const auto folder = home.getFolder();
    const auto target = folder.getChildFile ("wavecache.dat");
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (StaleTemporaries::legacyAgeMinutes + 1);

    const struct { juce::String name; bool aged; bool removed; } cases[] = {
        { "wavecache.dat", true, false },
        { ".wavecache.dat.tmp-" + juce::String ((int) getpid()) + "-ab12", true, false },   // a save running now
        { ".wavecache.dat.tmp-999999999-ab12", false, true },                               // no such process
        { ".wavecache.dat.tmp-x-ab12", true, false },
        { ".Default.veltpresets.tmp-999999999-ab12", true, false },                         // another target's
        { "wavecache_temp123.dat", true, true },
        { ".wavecache_temp4567.dat", true, true },
        { "wavecache_temp123.dat.keep", true, false },
        { "wavecache_temp89.dat", false, false },                                            // young: may be a save of now
        { "wavecache_tempabc.dat", true, false },
        { "other.dat", true, false },
    };

    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithText ("x"));

        if (c.aged)
            file.setLastModificationTime (old);
    }

    int expected = 0;

    for (const auto& c : cases)
        expected += c.removed ? 1 : 0;

    EXPECT_EQ (StaleTemporaries::remove (target), expected);

    for (const auto& c : cases)
        EXPECT_EQ (folder.getChildFile (c.name).existsAsFile(), ! c.removed) << c.name;
}
