#include "processor/TranslationTables.h"

#include <gtest/gtest.h>

namespace
{
// The keys the user interface is known to translate, as the program writes them.
const char* const requiredKeys[] = {
    "Yes", "No", "Cancel", "$0",
    "Getting ready to play beautiful sounds...\nWe need to run this one-time setup. This might take a few minutes, please don't close the app.",
    "Select a program to overwrite and press OK.", "Overwrite", "Failed to load presets",
    "The specified file is unable to load or not an VELT presets file.", "Unexpected Error",
    "Error happened when creating temporary file.", "Failed to save file",
    "Failed to save file. Please choose a different name and retry.", "Error",
    "Cannot upload without your name and trip key. You need to specify your name and trip key in settings to upload your patch.",
    "No data to upload.", "Cannot upload without program name.", "Upload Error", "No response from server.",
    "\nThis patch matches the following existing patch:\n", "What is Trip?",
    "It is a unique identifier used to identify users. This allows your uploaded sounds to be distinguished from those of others in VELT's online services. Please make sure to note down the trip string so you don't forget it, and be careful not to share it with others.",
    "Do you want to overwrite all programs on iCloud?",
    "Select \"Yes\" to copy local to iCloud, \"No\" to copy iCloud to local, or \"Cancel\" to keep iCloud sync disabled.",
    "Write a program", "Are you sure to overwrite?", "Specify a file to save...",
    "Failed to write data to file. (Failed to move temp file)", "Failed to write data to file.",
    "Select a presets file to load...", "Confirmation", "Do you want to delete this item?", "Patch deleted",
    "The patch has been successfully deleted.", "Uploading...", "Upload your program",
    "You can upload your program only. Do you agree?", "Download Error", "Failed to delete patch",
    "Upload Successful", "The program has been uploaded successfully!",
    "Update Available", "A newer version of VELT3 is available.", "Installed: ", "Latest: ", "Download",
    "Skip this version", "Close", "Restore factory presets",
    "This operation resets all programs. Are you sure to proceed?", "Quit", "Are you sure to quit from the app?",
    "OK", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
};

bool hasJapaneseCharacter (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if ((c >= 0x3040 && c <= 0x30ff) || (c >= 0x4e00 && c <= 0x9fff) || (c >= 0xff00 && c <= 0xffef))
            return true;
    }

    return false;
}

int countEntryLines (const juce::String& table)
{
    int n = 0;

    for (const auto& line : juce::StringArray::fromLines (table))
        if (line.trim().startsWithChar ('"'))
            ++n;

    return n;
}

class TranslationTablesTest : public ::testing::Test
{
protected:
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }
};

TEST_F (TranslationTablesTest, BothTablesHoldTheSameKeysAndParseWhole)
{
    const juce::LocalisedStrings english (TranslationTables::getEnglishText(), false);
    const juce::LocalisedStrings japanese (TranslationTables::getJapaneseText(), false);

    EXPECT_EQ (english.getLanguageName(), "English");
    EXPECT_EQ (english.getCountryCodes(), juce::StringArray ("US"));
    EXPECT_EQ (japanese.getLanguageName(), "Japanese");

    // Every entry line became one mapping: no key was lost to a quoting mistake or a duplicate.
    EXPECT_EQ (english.getMappings().size(), countEntryLines (TranslationTables::getEnglishText()));
    EXPECT_EQ (japanese.getMappings().size(), countEntryLines (TranslationTables::getJapaneseText()));

    const auto englishKeys = english.getMappings().getAllKeys();
    EXPECT_EQ (englishKeys, japanese.getMappings().getAllKeys()) << "same keys in the same order";

    for (const auto& key : englishKeys)
    {
        EXPECT_EQ (english.translate (key), key);
        const auto text = japanese.translate (key);

        // "OK", symbols and units read the same in Japanese interfaces.
        if (! juce::StringArray { "$0", "OK", "X", "?", "Hz", "MIDI", "XXX" }.contains (key))
        {
            EXPECT_TRUE (hasJapaneseCharacter (text)) << "no Japanese text for \"" << key << "\": " << text;
        }
    }

    for (const char* key : requiredKeys)
    {
        EXPECT_TRUE (english.getMappings().containsKey (key)) << "missing key \"" << key << "\"";
        EXPECT_TRUE (japanese.getMappings().containsKey (key)) << "missing key \"" << key << "\"";
    }
}

TEST_F (TranslationTablesTest, InstallReplacesTheCurrentMappings)
{
    TranslationTables::install ("ja");
    EXPECT_EQ (juce::translate ("Yes"), juce::String (juce::CharPointer_UTF8 ("\xe3\x81\xaf\xe3\x81\x84"))); // hai
    EXPECT_EQ (juce::translate ("yes"), "yes") << "keys are case-sensitive";
    EXPECT_TRUE (juce::translate ("\nThis patch matches the following existing patch:\n").startsWith ("\n"));
    EXPECT_TRUE (hasJapaneseCharacter (juce::translate (
        "Select \"Yes\" to copy local to iCloud, \"No\" to copy iCloud to local, or \"Cancel\" to keep iCloud sync disabled.")));
    EXPECT_EQ (juce::translate ("Not a key"), "Not a key");

    TranslationTables::install ("en");
    EXPECT_EQ (juce::translate ("Yes"), "Yes");
    EXPECT_GT (juce::LocalisedStrings::getCurrentMappings()->getMappings().size(), 0);

    TranslationTables::install ("");
    EXPECT_EQ (juce::LocalisedStrings::getCurrentMappings()->getLanguageName(), "English");

    TranslationTables::install ("fr");
    EXPECT_EQ (juce::LocalisedStrings::getCurrentMappings()->getMappings().size(), 0);
    EXPECT_EQ (juce::translate ("Yes"), "Yes");
}
}
