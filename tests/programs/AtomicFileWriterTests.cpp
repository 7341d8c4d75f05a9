#include "programs/AtomicFileWriter.h"
#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

TEST (AtomicFileWriter, ReplacesTheFileWhenComplete)
{
    TemporaryHome home;
    const auto target = home.getFolder().getChildFile ("Default.veltpresets");
    target.replaceWithText ("old content that is longer than the new one");

    EXPECT_TRUE (AtomicFileWriter::write (target, [] (juce::OutputStream& out) { return out.writeText ("new", false, false, nullptr); }));
    EXPECT_EQ (target.loadFileAsString(), "new");
    EXPECT_EQ (home.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
}

TEST (AtomicFileWriter, FailedWriteKeepsTheOldFile)
{
    TemporaryHome home;
    const auto target = home.getFolder().getChildFile ("Default.veltpresets");
    target.replaceWithText ("old");

    EXPECT_FALSE (AtomicFileWriter::write (target, [] (juce::OutputStream& out)
    {
        out.writeText ("half of it", false, false, nullptr);
        return false;
    }));
    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_EQ (home.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST (AtomicFileWriter, CrashMidWriteKeepsTheOldFile)
{
    TemporaryHome home;
    const auto target = home.getFolder().getChildFile ("Default.veltpresets");
    target.replaceWithText ("old");

    const auto child = fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        AtomicFileWriter::write (target, [] (juce::OutputStream& out)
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
}
