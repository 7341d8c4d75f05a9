#include "processor/ProcessorSettings.h"
#include "tests/processor/LocaleEnvironment.h"
#include "tests/support/gui/GuiHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
const juce::String secretKey ("Tr1p-Key-Never-In-Clear");

class ProcessorSettingsTest : public ::testing::Test
{
protected:
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }

    juce::File settingsFile() const
    {
        return session.getHome().getChildFile (".config/Brellix/VELT_Settings.xml");
    }

    juce::String storedValue (const juce::String& key) const
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return juce::PropertiesFile (settingsFile(), options).getValue (key);
    }

    void writeSettings (const std::vector<std::pair<juce::String, juce::String>>& values) const
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile file (settingsFile(), options);

        for (const auto& [key, value] : values)
            file.setValue (key, value);

        ASSERT_TRUE (file.save());
    }

    velt::test::GuiSession session;
    velt::test::LocaleEnvironment locale { "en_US.UTF-8" };
};

TEST_F (ProcessorSettingsTest, FreshStartHasTheDefaultsAndTheFileInTheMakersFolder)
{
    EXPECT_EQ (ProcessorSettings::getDefaultSettingsFile(), settingsFile());
    EXPECT_EQ (orvojuce::SecretStore::getDefaultKeyFile(), settingsFile().getSiblingFile ("VELT_TripKey.key"));

    ProcessorSettings settings;
    EXPECT_EQ (settings.getUserName(), "");
    EXPECT_EQ (settings.getTripKey(), "");
    EXPECT_EQ (settings.getTripKeyHash(), "");
    EXPECT_EQ (settings.getLanguage(), "en") << "empty language resolved to the system's English";
    EXPECT_TRUE (settings.getSaveStatusOnIcloud());
    EXPECT_FALSE (orvojuce::SecretStore::getDefaultKeyFile().exists()) << "no key is made while there is no secret";

    settings.save();
    EXPECT_TRUE (settingsFile().existsAsFile());
    EXPECT_EQ (storedValue ("SaveStatusOnIcloud"), "true");
    EXPECT_EQ (storedValue ("Language"), "") << "only setLanguage writes the language";
}

TEST_F (ProcessorSettingsTest, EverySettingSurvivesARestart)
{
    const juce::String name (juce::CharPointer_UTF8 ("Wind \xe5\xa5\x8f\xe8\x80\x85 <&\">"));
    {
        ProcessorSettings settings;
        settings.setUserName (name);
        settings.setTripKey ("  abc  ");
        settings.setSaveStatusOnIcloud (false);
        settings.setLanguage ("ja", true);
        settings.save();
    }

    juce::LocalisedStrings::setCurrentMappings (nullptr);
    ProcessorSettings settings;
    EXPECT_EQ (settings.getUserName(), name);
    EXPECT_EQ (settings.getTripKey(), "abc");
    EXPECT_EQ (settings.getTripKeyHash(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_FALSE (settings.getSaveStatusOnIcloud());
    EXPECT_EQ (settings.getLanguage(), "ja");
    EXPECT_NE (juce::translate ("Yes"), "Yes") << "the Japanese table is installed on load";
}

TEST_F (ProcessorSettingsTest, TripKeyIsNeverStoredInClear)
{
    {
        ProcessorSettings settings;
        settings.setTripKey (secretKey);
        EXPECT_EQ (settings.getTripKeyHash(), ProcessorSettings::hashTripKey (secretKey));
        EXPECT_FALSE (settingsFile().loadFileAsString().contains (secretKey)) << "saved at once, protected";
        settings.setUserName ("someone");
        settings.save();
    }

    const auto text = settingsFile().loadFileAsString();
    EXPECT_FALSE (text.contains (secretKey));
    EXPECT_TRUE (storedValue ("TripKey").startsWith ("enc1:"));
    EXPECT_EQ (ProcessorSettings().getTripKey(), secretKey);

    // Loading and saving again does not rewrite an unchanged key.
    const auto stored = storedValue ("TripKey");
    ProcessorSettings().save();
    EXPECT_EQ (storedValue ("TripKey"), stored);
}

TEST_F (ProcessorSettingsTest, TripKeyIsTrimmedAndHashed)
{
    ProcessorSettings settings;
    const std::pair<const char*, const char*> cases[] = {
        { "  abc  ", "900150983cd24fb0d6963f7d28e17f72" },
        { "\tabc\n", "900150983cd24fb0d6963f7d28e17f72" },
        { "   ", "" },
        { "", "" },
    };

    for (const auto& [key, hash] : cases)
    {
        settings.setTripKey (key);
        EXPECT_EQ (settings.getTripKey(), juce::String (key).trim());
        EXPECT_EQ (settings.getTripKeyHash(), hash) << "key \"" << key << "\"";
    }

    EXPECT_EQ (storedValue ("TripKey"), "") << "clearing a key stores no value";
}

TEST_F (ProcessorSettingsTest, PlainKeyOfAnOlderFileIsReadAndProtected)
{
    writeSettings ({ { "UserName", "old" }, { "TripKey", secretKey } });

    ProcessorSettings settings;
    EXPECT_EQ (settings.getTripKey(), secretKey);
    EXPECT_EQ (settings.getUserName(), "old");
    EXPECT_TRUE (storedValue ("TripKey").startsWith ("enc1:"));
    EXPECT_FALSE (settingsFile().loadFileAsString().contains (secretKey));
}

TEST_F (ProcessorSettingsTest, UnreadableStoredKeyCountsAsEmptyAndIsKept)
{
    const auto foreign = *orvojuce::SecretStore (session.getHome().getChildFile ("other-account.key")).protect ("theirs");
    writeSettings ({ { "TripKey", foreign } });

    {
        ProcessorSettings settings;
        EXPECT_EQ (settings.getTripKey(), "");
        EXPECT_EQ (settings.getTripKeyHash(), "");

        settings.setUserName ("me");
        settings.setTripKey ("");  // the settings page hands back the empty field
        settings.save();
        EXPECT_EQ (storedValue ("TripKey"), foreign);
    }

    ProcessorSettings settings;
    EXPECT_EQ (storedValue ("TripKey"), foreign);
    settings.setTripKey ("mine");
    EXPECT_NE (storedValue ("TripKey"), foreign) << "a new key replaces it";
    EXPECT_EQ (ProcessorSettings().getTripKey(), "mine");
}

TEST_F (ProcessorSettingsTest, WithoutAUsableKeyFileTheKeyStaysInMemoryOnly)
{
    const auto keyFile = orvojuce::SecretStore::getDefaultKeyFile();
    keyFile.getParentDirectory().createDirectory();
    keyFile.replaceWithText ("not a key"); // wrong size and open to others: never used

    ProcessorSettings settings;
    settings.setTripKey (secretKey);
    settings.save();

    EXPECT_EQ (settings.getTripKey(), secretKey);
    EXPECT_EQ (settings.getTripKeyHash(), ProcessorSettings::hashTripKey (secretKey));
    EXPECT_FALSE (settingsFile().loadFileAsString().contains (secretKey));
    EXPECT_EQ (keyFile.loadFileAsString(), "not a key");
}

TEST_F (ProcessorSettingsTest, UnknownFolderKeepsValuesInMemory)
{
    ProcessorSettings settings { juce::File(), juce::File() };
    settings.setUserName ("me");
    settings.setTripKey (secretKey);
    settings.save();

    EXPECT_EQ (settings.getUserName(), "me");
    EXPECT_EQ (settings.getTripKey(), secretKey);
    EXPECT_FALSE (settingsFile().exists());
}

TEST_F (ProcessorSettingsTest, IcloudSwitchIsTrueOnlyForTheExactText)
{
    const std::pair<const char*, bool> cases[] = { { "true", true }, { "TRUE", false }, { "false", false }, { "1", false } };

    for (const auto& [text, expected] : cases)
    {
        writeSettings ({ { "SaveStatusOnIcloud", text } });
        EXPECT_EQ (ProcessorSettings().getSaveStatusOnIcloud(), expected) << text;
    }

    ProcessorSettings settings;
    settings.setSaveStatusOnIcloud (true);
    EXPECT_EQ (storedValue ("SaveStatusOnIcloud"), "true") << "saved at once";
}

struct LanguageCase
{
    const char* systemLocale;
    const char* requested;
    bool store;
    const char* expected;
    const char* translationOfYes;
};

TEST_F (ProcessorSettingsTest, LanguageResolvesThroughTheSystemLocale)
{
    const juce::String hai (juce::CharPointer_UTF8 ("\xe3\x81\xaf\xe3\x81\x84"));
    const LanguageCase cases[] = {
        { "en_US.UTF-8", "ja", true, "ja", "hai" },
        { "ja_JP.UTF-8", "en", true, "en", "Yes" },
        { "ja_JP.UTF-8", "fr", false, "ja", "hai" },
        { "fr_FR.UTF-8", "fr", false, "", "Yes" },
        { "en_GB.UTF-8", "", true, "en", "Yes" },
        { "ja_JP.UTF-8", "", true, "ja", "hai" },
        { "de_DE.UTF-8", "", true, "", "Yes" },
        { "", "", true, "en", "Yes" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("system ") + c.systemLocale + ", requested \"" + c.requested + "\"");
        settingsFile().deleteFile();
        velt::test::LocaleEnvironment system (c.systemLocale);

        ProcessorSettings settings;
        settings.setLanguage (c.requested, c.store);
        EXPECT_EQ (settings.getLanguage(), c.expected);
        EXPECT_EQ (juce::translate ("Yes"), juce::String (c.translationOfYes) == "hai" ? hai : juce::String ("Yes"));

        settings.save();
        EXPECT_EQ (storedValue ("Language"), c.store ? c.expected : "");
    }
}
}
