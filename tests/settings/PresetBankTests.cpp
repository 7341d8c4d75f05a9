#include "SettingsTestPage.h"

#include "editor/VeltAudioProcessorEditor.h"
#include "orvojuce/widgets/OrvoAlertComponent.h"
#include "processor/TranslationTables.h"
#include "processor/VeltAudioProcessor.h"
#include "programs/ProgramBank.h"
#include "settings/PresetBankFiles.h"
#include "tests/support/ScopedFileSizeLimit.h"

#include <gtest/gtest.h>


namespace
{
using namespace velt::test;

TEST (PresetBank, BackupNameFollowsTheLocalTime)
{
    const struct
    {
        int year, month, day, hours, minutes, seconds;
        const char* name;
    } cases[] = {
        { 2024, 2, 5, 9, 7, 5, "VELTPresets 5 Mar 2024 9-07-05.veltpresets" },
        { 2025, 0, 1, 0, 0, 0, "VELTPresets 1 Jan 2025 0-00-00.veltpresets" },
        { 2024, 11, 31, 23, 59, 59, "VELTPresets 31 Dec 2024 23-59-59.veltpresets" },
        { 2023, 9, 10, 12, 30, 9, "VELTPresets 10 Oct 2023 12-30-09.veltpresets" },
    };

    for (const auto& c : cases)
    {
        const juce::Time time (c.year, c.month, c.day, c.hours, c.minutes, c.seconds, 0, true);
        EXPECT_EQ (PresetBankFiles::makeBackupFileName (time), c.name);
        EXPECT_EQ (PresetBankFiles::makeBackupName (time) + ".veltpresets", c.name);
    }

    // The month name passes through the translation.
    TranslationTables::install ("ja");
    EXPECT_EQ (PresetBankFiles::makeBackupName (juce::Time (2024, 2, 5, 9, 7, 5, 0, true)),
               juce::String (juce::CharPointer_UTF8 ("VELTPresets 5 3\xe6\x9c\x88 2024 9-07-05")));
    TranslationTables::install ("en");
}

/** The bank as it stands in memory and in its file, to show that a step changed neither. */
struct BankState
{
    explicit BankState (VeltAudioProcessor& processor)
        : text (ProgramBank::toFileText (*processor.getPresetBankTree())),
          fileBytes (getBankFile (processor).loadFileAsString()),
          program (processor.getCurrentProgram())
    {
    }

    bool operator== (const BankState& other) const
    {
        return text == other.text && fileBytes == other.fileBytes && program == other.program;
    }

    juce::String text, fileBytes;
    int program;
};

/** A folder's entries with their contents, to show that nothing was left or changed. */
juce::StringPairArray listFolder (const juce::File& folder)
{
    juce::StringPairArray entries;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        entries.set (entry.getFile().getFileName(), entry.isDirectory() ? "<folder>" : entry.getFile().loadFileAsString());

    return entries;
}

TEST (PresetBank, BackupWritesTheBankOrSaysWhyNot)
{
    SettingsSession session;
    auto& processor = session.getProcessor();
    processor.replacePresetBankTree (makeSmallBank (processor, 4));
    processor.setCurrentProgram (2);
    auto& page = session.openPage();
    const auto expected = ProgramBank::toFileText (*processor.getPresetBankTree());
    ASSERT_TRUE (expected.contains ("\r\n"));

    const auto folder = session.getHome().getChildFile ("backups");
    ASSERT_TRUE (folder.createDirectory());
    const auto existing = folder.getChildFile ("existing.veltpresets");
    const auto occupied = folder.getChildFile ("occupied.veltpresets");
    const auto notAFolder = folder.getChildFile ("plain file");
    ASSERT_TRUE (existing.replaceWithText ("old backup\r\n"));
    ASSERT_TRUE (occupied.getChildFile ("inside").create());
    ASSERT_TRUE (notAFolder.replaceWithText ("not a folder"));

    enum class Trouble { none, fileSizeLimit };

    const struct
    {
        const char* name;
        juce::File target;
        Trouble trouble;
        const char* message;   // nullptr: written, no message
    } cases[] = {
        { "new file", folder.getChildFile ("new.veltpresets"), Trouble::none, nullptr },
        { "failing write", existing, Trouble::fileSizeLimit, "Failed to write data to file." },
        { "over an existing file", existing, Trouble::none, nullptr },
        { "folder is a file", notAFolder.getChildFile ("x.veltpresets"), Trouble::none, "Failed to write data to file." },
        { "a folder in the way", occupied, Trouble::none, "Failed to write data to file. (Failed to move temp file)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const BankState before (processor);
        auto expectedFolder = listFolder (folder);

        if (c.message == nullptr)
            expectedFolder.set (c.target.getFileName(), expected);

        {
            std::unique_ptr<ScopedFileSizeLimit> limit;

            if (c.trouble == Trouble::fileSizeLimit)
                limit = std::make_unique<ScopedFileSizeLimit> (64);

            page.writePresetBankToChosenFile (c.target);
        }

        auto* alert = session.findAlert();

        if (c.message == nullptr)
        {
            EXPECT_EQ (alert, nullptr);
            EXPECT_EQ (c.target.loadFileAsString(), expected);
            EXPECT_EQ (c.target.getSize(), expected.getNumBytesAsUTF8()) << "no NUL, nothing else";
        }
        else
        {
            ASSERT_NE (alert, nullptr);
            EXPECT_EQ (getAlertTexts (*alert), juce::StringArray ({ "Error", c.message, "OK" }));
            alert->dismiss();
        }

        EXPECT_EQ (listFolder (folder), expectedFolder) << "nothing left beside, nothing else changed";
        EXPECT_TRUE (BankState (processor) == before);
    }

    // A cancelled dialog gives no file.
    const auto folderBefore = listFolder (folder);
    page.writePresetBankToChosenFile ({});
    EXPECT_EQ (session.findAlert(), nullptr);
    EXPECT_EQ (listFolder (folder), folderBefore);
}

TEST (PresetBank, LoadTakesOnlyABankAndKeepsTheBankFile)
{
    SettingsSession session;
    auto& processor = session.getProcessor();
    processor.setCurrentProgram (5);
    auto& page = session.openPage();

    const auto folder = session.getHome().getChildFile ("files");
    ASSERT_TRUE (folder.createDirectory());
    const auto program = processor.createCurrentProgramXml();

    const struct
    {
        const char* name;
        juce::String content;
    } refused[] = {
        { "not XML", "just some text" },
        { "DOCTYPE", "<?xml version=\"1.0\"?><!DOCTYPE Programs [<!ENTITY a \"b\">]><Programs><VELTState/></Programs>" },
        { "one program", program->toString() },
        { "an empty bank", "<?xml version=\"1.0\"?><Programs></Programs>" },
        { "text only", "<Programs>text</Programs>" },
        { "another root", "<Other><VELTState/></Other>" },
    };

    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (juce::String (c.name) + ".veltpresets");
        ASSERT_TRUE (file.replaceWithText (c.content));
        const BankState before (processor);

        page.readPresetBankFromChosenFile (file);
        auto* alert = session.findAlert();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (getAlertTexts (*alert), juce::StringArray ({ "Failed to load presets",
                                                               "The specified file is unable to load or not an VELT presets file.",
                                                               "OK" }));
        alert->dismiss();
        EXPECT_TRUE (BankState (processor) == before);
        EXPECT_EQ (file.loadFileAsString(), c.content);
    }

    // A missing file and a cancelled dialog.
    const BankState before (processor);
    page.readPresetBankFromChosenFile (folder.getChildFile ("missing.veltpresets"));
    ASSERT_NE (session.findAlert(), nullptr);
    session.findAlert()->dismiss();
    page.readPresetBankFromChosenFile ({});
    EXPECT_EQ (session.findAlert(), nullptr);
    EXPECT_TRUE (BankState (processor) == before);

    // A real backup replaces the bank in memory only and selects its first program.
    const auto backup = folder.getChildFile ("real.veltpresets");
    ASSERT_EQ (PresetBankFiles::writeBackup (*makeSmallBank (processor, 3), backup), PresetBankFiles::WriteResult::written);
    const auto bankFileBytes = getBankFile (processor).loadFileAsString();

    page.readPresetBankFromChosenFile (backup);
    EXPECT_EQ (session.findAlert(), nullptr);
    EXPECT_EQ (getProgramNames (*processor.getPresetBankTree()), juce::StringArray ({ "Backup 1", "Backup 2", "Backup 3" }));
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getCurrentProgramName(), "Backup 1");
    EXPECT_EQ (getBankFile (processor).loadFileAsString(), bankFileBytes) << "written only at the next save";
}

TEST (PresetBank, FactoryRestoreAsksFirst)
{
    const struct
    {
        const char* name;
        int button;   // 0: Escape
        bool restored;
    } cases[] = { { "Yes", 1, true }, { "No", 2, false }, { "Escape", 0, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SettingsSession session (juce::AudioProcessor::wrapperType_VST3);
        auto& processor = session.getProcessor();
        processor.replacePresetBankTree (makeSmallBank (processor, 3));
        processor.savePresetBank();
        processor.setCurrentProgram (2);
        const BankState before (processor);

        auto& page = session.openPage();
        click (page.get<juce::Button> (Slot::restoreFactoryButton));
        auto* alert = session.findAlert();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (getAlertTexts (*alert), juce::StringArray ({ "Restore factory presets",
                                                               "This operation resets all programs. Are you sure to proceed?",
                                                               "Yes", "No" }));
        answer (*alert, c.button);

        ASSERT_EQ (session.findAlert(), nullptr);

        if (c.restored)
        {
            EXPECT_EQ (processor.getNumPrograms(), 128);
            EXPECT_EQ (processor.getCurrentProgram(), 0);
            const auto saved = PresetBankFiles::readBackup (getBankFile (processor));
            ASSERT_NE (saved, nullptr);
            EXPECT_EQ (saved->getNumChildElements(), 128) << "saved at once";
            EXPECT_EQ (processor.getCurrentProgramName(), getProgramNames (*saved)[0]);
        }
        else
        {
            EXPECT_TRUE (BankState (processor) == before);
        }
    }
}

/** The open file dialog of this process, or nullptr. */
juce::FileChooserDialogBox* findFileDialog()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)))
            return dialog;

    return nullptr;
}

juce::TextButton* findButton (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;

        if (auto* inside = findButton (*child, text))
            return inside;
    }

    return nullptr;
}

/** Makes a folder the working directory while in scope. */
struct WorkingDirectory
{
    explicit WorkingDirectory (const juce::File& folder) { folder.setAsCurrentWorkingDirectory(); }
    ~WorkingDirectory() { previous.setAsCurrentWorkingDirectory(); }

    const juce::File previous { juce::File::getCurrentWorkingDirectory() };
};

TEST (PresetBank, TheDialogsOfferTheBackupNameAndCompleteThroughThePage)
{
    // The dialogs are JUCE's own here; a system with zenity or kdialog would show those instead.
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own file dialog would open";

    SettingsSession session (juce::AudioProcessor::wrapperType_Standalone, true);
    auto& processor = session.getProcessor();
    const auto folder = session.getHome().getChildFile ("work");
    ASSERT_TRUE (folder.createDirectory());
    const WorkingDirectory workingDirectory (folder);
    auto& page = session.openPage();

    click (page.get<juce::Button> (Slot::backupButton));
    ASSERT_TRUE (page.hasFileChooser());
    ASSERT_TRUE (pumpUntil ([] { return findFileDialog() != nullptr; }, 5000));
    auto* dialog = findFileDialog();
    EXPECT_EQ (dialog->getName(), "Specify a file to save...");

    auto* browser = dynamic_cast<juce::FileBrowserComponent*> (dialog->getContentComponent()->getChildComponent (0));
    ASSERT_NE (browser, nullptr);
    const auto offered = browser->getSelectedFile (0);
    EXPECT_EQ (offered.getParentDirectory(), folder);
    EXPECT_TRUE (offered.getFileName().startsWith ("VELTPresets ")) << offered.getFileName();
    EXPECT_TRUE (offered.getFileName().endsWith (".veltpresets"));

    auto* save = findButton (*dialog, "Save");
    ASSERT_NE (save, nullptr);
    save->triggerClick();
    ASSERT_TRUE (pumpUntil ([&offered] { return offered.existsAsFile(); }, 5000));
    EXPECT_EQ (offered.loadFileAsString(), ProgramBank::toFileText (*processor.getPresetBankTree()));

    // The load dialog, cancelled: nothing happens. A dialog still open goes with the page.
    click (page.get<juce::Button> (Slot::loadButton));
    ASSERT_TRUE (pumpUntil ([] { return findFileDialog() != nullptr; }, 5000));
    EXPECT_EQ (findFileDialog()->getName(), "Select a presets file to load...");
    const BankState before (processor);
    auto* cancel = findButton (*findFileDialog(), "Cancel");
    ASSERT_NE (cancel, nullptr);
    cancel->triggerClick();
    ASSERT_TRUE (pumpUntil ([] { return findFileDialog() == nullptr; }, 5000));
    EXPECT_EQ (session.findAlert(), nullptr);
    EXPECT_TRUE (BankState (processor) == before);

    click (page.get<juce::Button> (Slot::loadButton));
    ASSERT_TRUE (pumpUntil ([] { return findFileDialog() != nullptr; }, 5000));
    session.closePage();
    EXPECT_TRUE (pumpUntil ([] { return findFileDialog() == nullptr; }, 5000));
}
}
