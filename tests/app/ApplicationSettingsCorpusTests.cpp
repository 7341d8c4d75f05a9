#include "app/ApplicationSettingsCheck.h"
#include "tests/support/HostileCorpus.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using velt::test::SpecialFile;

juce::PropertiesFile::Options applicationOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "VELT3";
    options.filenameSuffix = ".settings";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}
}

// Each case is the application's settings file as the stand-alone start finds it; what the
// framework's holder and window then read is checked. Nothing the file held is lost to a save.
TEST (ApplicationSettingsCorpus, TheValuesTheFrameworkReadsAreSafeAndNothingIsLost)
{
    velt::test::TemporaryHome home;
    const auto file = applicationOptions().getDefaultFile();
    ASSERT_EQ (file, home.getFolder().getChildFile (".VELT3/VELT3.settings"));

    const struct Case
    {
        const char* corpusFile;
        std::optional<SpecialFile> special;
        int kept;                     // copies beside the file afterwards
        juce::StringPairArray values; // what the properties hold afterwards ("-" for absent)
    } cases[] = {
        { "settings.settings", {}, 0, [] { juce::StringPairArray v; v.set ("windowX", "120"); v.set ("shouldMuteInput", "0");
                                                                 v.set ("filterState", "12." + juce::String::repeatedString ("A", 16)); return v; }() },
        { "huge-window.settings", {}, 0, [] { juce::StringPairArray v; v.set ("windowX", "32768"); v.set ("windowY", "-32768");
                                                                    v.set ("shouldMuteInput", "-1"); return v; }() },
        { "huge-state-size.settings", {}, 1, [] { juce::StringPairArray v; v.set ("filterState", "-"); v.set ("windowX", "120"); return v; }() },
        { "negative-state-size.settings", {}, 1, [] { juce::StringPairArray v; v.set ("filterState", "-"); return v; }() },
        { "unsafe-audio-setup.settings", {}, 1, [] { juce::StringPairArray v; v.set ("audioSetup", "-"); v.set ("windowX", "120"); return v; }() },
        { "lower-case-tag.settings", {}, 1, [] { juce::StringPairArray v; v.set ("audioSetup", "-"); v.set ("windowX", "120"); return v; }() },
        { "deep-nesting.settings", {}, 1, [] { juce::StringPairArray v; v.set ("windowX", "-"); return v; }() },
        { "cut.settings", {}, 1, [] { juce::StringPairArray v; v.set ("windowX", "-"); return v; }() },
        { "other-root.settings", {}, 1, [] { juce::StringPairArray v; v.set ("windowX", "-"); return v; }() },
        { nullptr, SpecialFile::fifo, 1, {} },
        { nullptr, SpecialFile::deviceLink, 1, {} },
    };

    for (const auto& c : cases)
    {
        const auto label = juce::String (c.corpusFile != nullptr ? c.corpusFile : velt::test::describe (*c.special));
        file.getParentDirectory().deleteRecursively();
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        juce::MemoryBlock input;

        if (c.special)
        {
            ASSERT_TRUE (velt::test::makeSpecialFile (*c.special, file));
        }
        else
        {
            input = velt::test::readHostileCorpus ("app-settings", c.corpusFile);
            ASSERT_TRUE (file.replaceWithData (input.getData(), input.getSize()));
        }

        testing::internal::CaptureStdout();
        {
            const auto admission = ApplicationSettingsCheck::admit (file);
            juce::PropertiesFile settings (file, applicationOptions());
            ApplicationSettingsCheck::apply (admission, settings);

            for (const auto& key : c.values.getAllKeys())
            {
                if (c.values[key] == "-")
                    EXPECT_FALSE (settings.containsKey (key)) << label << " " << key;
                else
                    EXPECT_EQ (settings.getValue (key), c.values[key]) << label << " " << key;
            }

            settings.setValue ("windowX", 7);
            settings.saveIfNeeded();
        }
        const auto printed = juce::String (testing::internal::GetCapturedStdout());

        const auto kept = velt::test::keptAsideCopies (file);
        ASSERT_EQ (kept.size(), c.kept) << label << "\n" << printed;

        if (c.kept == 1 && ! c.special)
        {
            juce::MemoryBlock keptBytes;
            kept[0].loadFileAsData (keptBytes);
            EXPECT_EQ (keptBytes, input) << label << ": kept byte for byte";
        }

        // The file saved afterwards is accepted whole.
        testing::internal::CaptureStdout();
        const auto again = ApplicationSettingsCheck::admit (file);
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE (again.keptAside || again.copiedAside) << label;
    }
}

TEST (ApplicationSettingsCorpus, StateTextsBeyondTheLimitOrTheirCharactersAreRefused)
{
    const struct { const char* text; bool acceptable; } cases[] = {
        { "12.AAAAAAAAAAAAAAAA", true },
        { "0.", true },
        { "999999999.AAAA", false },
        { "17.AAAA", false },
        { "-5.AAAA", false },
        { "12", false },
        { ".AAAA", false },
        { "1x.AAAA", false },
        { "99999999999999999999.AAAA", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ApplicationSettingsCheck::isAcceptableStateText (c.text, 1 << 20), c.acceptable) << c.text;
}
