#include "app/folders/DataFolders.h"
#include "tests/support/HostileCorpus.h"
#include "tests/support/gui/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
using velt::test::ProcessorHarness;
using velt::test::SpecialFile;

juce::MemoryBlock stateOf (VeltAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

const struct ProgramFileCase
{
    const char* corpusFile;
    bool accepted;
} programFileCases[] = {
    { "program.xml", true },
    { "deep-nesting.xml", false },
    { "invalid-utf8.xml", false },
    { "empty.xml", false },
    { "doctype-entity.xml", false },
    { "cut.xml", false },
    { "nul-inside.xml", false },
    { "not-a-program.xml", false },
    { "mismatched-tags.xml", false },
    { "instruction-in-text.xml", false },
};

const SpecialFile specialFiles[] = { SpecialFile::fifo, SpecialFile::deviceLink, SpecialFile::folder };
}

// Opened or forwarded program files: a refused one returns false and changes nothing at all.
TEST (ProgramFileCorpus, OnlyWholeProgramsLoadAndRefusedFilesChangeNothing)
{
    ProcessorHarness harness ({ true, true, false });
    auto& processor = *harness;

    for (const auto& c : programFileCases)
    {
        testing::internal::CaptureStdout();
        const auto before = stateOf (processor);
        const auto loaded = processor.loadProgramFile (velt::test::hostileCorpusFile ("program-file", c.corpusFile).getFullPathName());
        const auto printed = testing::internal::GetCapturedStdout();

        EXPECT_EQ (loaded, c.accepted) << c.corpusFile << "\n" << printed;

        if (c.accepted)
            EXPECT_EQ (processor.getCurrentProgramName(), "Corpus Lead");
        else
            EXPECT_EQ (stateOf (processor), before) << c.corpusFile;
    }

    for (const auto kind : specialFiles)
    {
        const auto path = harness.getHome().getChildFile ("special.xml");
        path.deleteRecursively();
        ASSERT_TRUE (velt::test::makeSpecialFile (kind, path));

        testing::internal::CaptureStdout();
        const auto before = stateOf (processor);
        EXPECT_FALSE (processor.loadProgramFile (path.getFullPathName())) << velt::test::describe (kind);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ (stateOf (processor), before) << velt::test::describe (kind);
    }
}

// The same files as user presets, beside special files that must not stall the scan.
TEST (ProgramFileCorpus, TheUserPresetScanListsOnlyWholePrograms)
{
    ProcessorHarness harness ({ true, true, false });
    auto& processor = *harness;
    const auto sounds = getUserSoundsFolder();

    for (const auto& c : programFileCases)
        ASSERT_TRUE (velt::test::hostileCorpusFile ("program-file", c.corpusFile).copyFileTo (sounds.getChildFile (c.corpusFile)));

    int name = 0;

    for (const auto kind : specialFiles)
        ASSERT_TRUE (velt::test::makeSpecialFile (kind, sounds.getChildFile ("special" + juce::String (name++) + ".xml")));

    testing::internal::CaptureStdout();
    processor.loadUserPresets();
    testing::internal::GetCapturedStdout();

    ASSERT_EQ (processor.getNumUserPresets(), 1);
    EXPECT_EQ (processor.getUserPresetName (0), "Corpus Lead");
}
