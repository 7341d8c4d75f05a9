#include "processor/ProcessorSettings.h"
#include "tests/processor/LocaleEnvironment.h"
#include "tests/support/HostileCorpus.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace
{
using velt::test::SpecialFile;

enum class Outcome
{
    accepted,     // read as it stands, nothing kept
    keptAside,    // moved aside: defaults apply, the copy is the file byte for byte
    copiedAside   // a copy kept, the readable values read, the unsafe ones dropped
};
}

// Each case is the settings file at its place when the processor's settings are built and
// saved. Nothing that was in a file the reader cannot use is ever lost to the save.
TEST (ProcessorSettingsCorpus, UnreadableFilesAreKeptAsideBeforeTheFirstSave)
{
    velt::test::TemporaryHome home;
    velt::test::LocaleEnvironment locale { "en_US.UTF-8" };
    const auto folder = home.getFolder().getChildFile (".config/Brellix");
    const auto file = folder.getChildFile ("VELT_Settings.xml");
    const auto keyFile = folder.getChildFile ("VELT_TripKey.key");

    const struct Case
    {
        const char* corpusFile;
        std::optional<SpecialFile> special;
        Outcome outcome;
        const char* userName;
        const char* language;
        bool icloud;
    } cases[] = {
        { "settings.xml",       {}, Outcome::accepted,    "Ada", "ja", false },
        { "deep-nesting.xml",   {}, Outcome::keptAside,   "",    "en", true },
        { "invalid-utf8.xml",   {}, Outcome::keptAside,   "",    "en", true },
        { "cut.xml",            {}, Outcome::keptAside,   "",    "en", true },
        { "doctype.xml",        {}, Outcome::keptAside,   "",    "en", true },
        { "other-root.xml",     {}, Outcome::keptAside,   "",    "en", true },
        { "unsafe-value.xml",   {}, Outcome::copiedAside, "",    "ja", true },
        { "foreign-entry.xml",  {}, Outcome::copiedAside, "Ada", "ja", false },
        { nullptr, SpecialFile::fifo,       Outcome::keptAside, "", "en", true },
        { nullptr, SpecialFile::deviceLink, Outcome::keptAside, "", "en", true },
        { nullptr, SpecialFile::folder,     Outcome::keptAside, "", "en", true },
    };

    for (const auto& c : cases)
    {
        const auto label = juce::String (c.corpusFile != nullptr ? c.corpusFile : velt::test::describe (*c.special));
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        juce::MemoryBlock input;

        if (c.special)
        {
            ASSERT_TRUE (velt::test::makeSpecialFile (*c.special, file));
        }
        else
        {
            input = velt::test::readHostileCorpus ("processor-settings", c.corpusFile);
            ASSERT_TRUE (file.replaceWithData (input.getData(), input.getSize()));
        }

        testing::internal::CaptureStdout();
        {
            ProcessorSettings settings (file, keyFile);
            EXPECT_EQ (settings.getUserName(), c.userName) << label;
            EXPECT_EQ (settings.getLanguage(), c.language) << label;
            EXPECT_EQ (settings.getSaveStatusOnIcloud(), c.icloud) << label;
            settings.save();
        }
        const auto printed = juce::String (testing::internal::GetCapturedStdout());

        const auto kept = velt::test::keptAsideCopies (file);
        ASSERT_EQ (kept.size(), c.outcome == Outcome::accepted ? 0 : 1) << label << "\n" << printed;

        if (c.outcome != Outcome::accepted)
        {
            EXPECT_TRUE (printed.contains (kept[0].getFullPathName())) << label;

            if (! c.special)
            {
                juce::MemoryBlock keptBytes;
                kept[0].loadFileAsData (keptBytes);
                EXPECT_EQ (keptBytes, input) << label << ": kept byte for byte";
            }
        }

        // The saved file reads back whole at the next start: nothing is kept aside again.
        testing::internal::CaptureStdout();
        {
            ProcessorSettings again (file, keyFile);
            EXPECT_EQ (again.getUserName(), c.userName) << label;
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ (velt::test::keptAsideCopies (file).size(), kept.size()) << label;
    }
}

TEST (ProcessorSettingsCorpus, TheKeyFoldersModeIsPrivateEvenWhenTheSettingsFileIsSavedFirst)
{
    velt::test::TemporaryHome home;
    const auto folder = home.getFolder().getChildFile (".config/Brellix");
    struct stat info {};

    // A fresh profile: the first save of a user name comes before any trip key.
    {
        ProcessorSettings settings;
        settings.setUserName ("Ada");
    }

    ASSERT_EQ (stat (folder.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u);

    // A folder an earlier version left open is closed at the next start.
    ASSERT_EQ (chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);
    {
        ProcessorSettings settings;
    }
    ASSERT_EQ (stat (folder.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u);
}
