// Exporting the current program as a .veltprog file: the file name, the file, the save to the
// chosen place and the temporary folder, with the save dialog answered directly.

#include "editor/shell/ProgramExport.h"
#include "tests/editor/shell/ProbeView.h"
#include "tests/support/gui/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using velt::test::alertTexts;
using velt::test::ProbeView;
using velt::test::ProcessorHarness;

/** Points the system's temporary area at a folder of the test's own while in scope. */
class ScopedTemporaryArea
{
public:
    explicit ScopedTemporaryArea (const juce::File& folder)
    {
        if (const char* old = std::getenv ("TMPDIR"))
            previous = old;

        setenv ("TMPDIR", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedTemporaryArea()
    {
        if (previous.isEmpty())
            unsetenv ("TMPDIR");
        else
            setenv ("TMPDIR", previous.toRawUTF8(), 1);
    }

private:
    juce::String previous;
};

int countExportFolders (const juce::File& area)
{
    return area.getNumberOfChildFiles (juce::File::findDirectories, "temp_*.VELTState");
}

juce::File onlyExportFile (const juce::File& area)
{
    const auto folders = area.findChildFiles (juce::File::findDirectories, false, "temp_*.VELTState");

    if (folders.size() != 1)
        return {};

    const auto files = folders[0].findChildFiles (juce::File::findFiles, false);
    return files.size() == 1 ? files[0] : juce::File();
}

struct ExportFixture : ::testing::Test
{
    ExportFixture()
        : area (processor.getHome().getChildFile ("tmp")),
          places (processor.getHome().getChildFile ("places"))
    {
        area.createDirectory();
        places.createDirectory();
    }

    ProcessorHarness processor { ProcessorHarness::Options { true, true, false } };
    juce::File area, places;
    ScopedTemporaryArea temporaryArea { area };
    ProbeView view { *processor };
};

TEST (ProgramExport, FileNamesKeepWhatFileSystemsAccept)
{
    const std::pair<const char*, const char*> cases[] = {
        { "A/B?C*D\\E", "A_B_C_D_E.veltprog" },
        { "", "Program.veltprog" },
        { "a:b", "a_b.veltprog" },
        { "Lead.", "Lead.veltprog" },
        { "Pad . . ", "Pad.veltprog" },
        { "...", "Program.veltprog" },
        { "<x>|\"y\"", "_x___y_.veltprog" },
        { "tab\there\nnew", "tab_here_new.veltprog" },
        { " Brass 2", " Brass 2.veltprog" },
    };

    for (const auto& [name, file] : cases)
        EXPECT_EQ (ProgramExport::fileNameFor (juce::String::fromUTF8 (name)), juce::String::fromUTF8 (file)) << name;

    EXPECT_EQ (ProgramExport::fileNameFor (juce::String::fromUTF8 ("Lead \xe2\x98\x86")), juce::String::fromUTF8 ("Lead \xe2\x98\x86.veltprog"));
}

TEST_F (ExportFixture, TheFileIsTheCurrentProgramWithItsHash)
{
    processor->setCurrentProgramName ("Lead/Solo");
    processor->setProgramComment ("breathy");
    view.exportProgramFile();

    ASSERT_EQ (view.dialogs, 1);
    ASSERT_TRUE (alertTexts (view).isEmpty());
    const auto file = onlyExportFile (area);
    ASSERT_EQ (file.getFileName(), "Lead_Solo.veltprog");

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto tree = juce::parseXML (text);
    ASSERT_NE (tree, nullptr);
    EXPECT_TRUE (tree->hasTagName ("VELTState"));
    EXPECT_EQ (VeltAudioProcessor::getProgramField (tree.get(), "Name"), "Lead/Solo");
    EXPECT_EQ (VeltAudioProcessor::getProgramField (tree.get(), "Comment"), "breathy");

    const auto* program = tree->getChildByName ("CurrentProgram")->getChildByName ("VELTProgram");
    const auto* comment = program->getChildByName ("Comment");
    ASSERT_NE (comment, nullptr);
    ASSERT_NE (comment->getNextElement(), nullptr);
    EXPECT_TRUE (comment->getNextElement()->hasTagName ("PatchMD5"));
    EXPECT_EQ (comment->getNextElement()->getAllSubText(), VeltAudioProcessor::hashProgramTree (tree.get()));
}

TEST_F (ExportFixture, SavingReplacesOnlyWhenTheNewFileIsComplete)
{
    const auto target = places.getChildFile ("mine.veltprog");

    struct Case
    {
        const char* what;
        bool existing;
        bool dropTemporaryFile;
        bool cancel;
        bool saved;
    };

    const Case cases[] = {
        { "new file", false, false, false, true },
        { "existing file replaced", true, false, false, true },
        { "temporary file gone", true, true, false, false },
        { "cancelled", true, false, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        target.deleteFile();

        if (c.existing)
        {
            ASSERT_TRUE (target.replaceWithText ("old"));
        }

        view.exportProgramFile();
        const auto draft = onlyExportFile (area);
        ASSERT_TRUE (draft.existsAsFile());
        const auto draftText = draft.loadFileAsString();

        if (c.dropTemporaryFile)
            draft.deleteFile();

        view.saveExportTo (c.cancel ? juce::File() : target);

        if (c.saved)
            EXPECT_EQ (target.loadFileAsString(), draftText);
        else if (c.existing)
            EXPECT_EQ (target.loadFileAsString(), "old");
        else
            EXPECT_FALSE (target.exists());

        EXPECT_EQ (alertTexts (view).contains ("Failed to save file"), ! c.saved && ! c.cancel);
        EXPECT_EQ (countExportFolders (area), 0);
        EXPECT_EQ (places.getNumberOfChildFiles (juce::File::findFilesAndDirectories), c.existing || c.saved ? 1 : 0);
        velt::test::dismissAlerts (view);
    }
}

TEST_F (ExportFixture, ASecondExportDropsTheFirst)
{
    processor->setCurrentProgramName ("First");
    view.exportProgramFile();
    ASSERT_EQ (countExportFolders (area), 1);

    processor->setCurrentProgramName ("Second");
    view.exportProgramFile();
    EXPECT_EQ (view.dialogs, 2);
    ASSERT_EQ (onlyExportFile (area).getFileName(), "Second.veltprog");

    const auto target = places.getChildFile ("chosen.veltprog");
    view.saveExportTo (target);
    EXPECT_EQ (VeltAudioProcessor::getProgramField (juce::parseXML (target.loadFileAsString()).get(), "Name"), "Second");

    // The dialog's answer reaches an export at most once.
    target.deleteFile();
    view.saveExportTo (target);
    EXPECT_FALSE (target.exists());
}

TEST_F (ExportFixture, ATemporaryFolderThatCannotBeMadeIsReported)
{
    // A regular file where the temporary area should be: nothing can be made inside it.
    const auto blocked = processor.getHome().getChildFile ("blocked");
    ASSERT_TRUE (blocked.replaceWithText ("not a folder"));
    ScopedTemporaryArea blockedArea (blocked);

    view.exportProgramFile();
    EXPECT_EQ (view.dialogs, 0);
    EXPECT_TRUE (alertTexts (view).contains ("Unexpected Error"));
    EXPECT_TRUE (alertTexts (view).contains ("Error happened when creating temporary file."));
}
}
