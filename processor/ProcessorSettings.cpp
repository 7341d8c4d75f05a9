#include "processor/ProcessorSettings.h"

#include "app/folders/DataFolders.h"
#include "files/SettingsFileCheck.h"
#include "processor/SystemLanguage.h"
#include "processor/TranslationTables.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
    const char* const userNameKey = "UserName";
    const char* const tripKeyKey = "TripKey";
    const char* const languageKey = "Language";
    const char* const icloudKey = "SaveStatusOnIcloud";

    juce::PropertiesFile::Options makeOptions()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "VELT";
        options.millisecondsBeforeSaving = 3000;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return options;
    }
}

ProcessorSettings::ProcessorSettings()
    : ProcessorSettings (getDefaultSettingsFile(), orvojuce::SecretStore::getDefaultKeyFile())
{
}

ProcessorSettings::ProcessorSettings (const juce::File& settingsFile, const juce::File& keyFile)
    : secrets (keyFile)
{
    // The folder is shared with the key file: made private before the first save creates it.
    secrets.makeKeyFolderPrivate();

    const auto admission = SettingsFileCheck::admit (settingsFile, XmlKind::processorSettings);

    // A damaged file that could not be moved aside is left alone: the values live in memory.
    properties = std::make_unique<juce::PropertiesFile> (admission.unusable ? juce::File() : settingsFile, makeOptions());

    for (const auto& key : admission.unsafeKeys)
        properties->removeValue (key);

    // The copy kept aside holds what this reading drops; the clean file replaces it at the next save.
    if (admission.copiedAside)
        properties->setNeedsToBeSaved (true);

    load();
}

ProcessorSettings::~ProcessorSettings() = default;

juce::File ProcessorSettings::getDefaultSettingsFile()
{
    const auto appData = getAppDataFolder();

    if (appData == juce::File())
        return {};

    return appData.getChildFile ("Brellix").getChildFile (juce::String ("VELT") + "_Settings.xml");
}

void ProcessorSettings::load()
{
    userName = properties->getValue (userNameKey);

    const auto stored = properties->getValue (tripKeyKey);
    storedTripKey = stored;

    if (orvojuce::SecretStore::isProtected (stored))
    {
        if (auto plain = secrets.unprotect (stored))
        {
            tripKey = plain->trim();
            storedTripKeyMatches = (tripKey == *plain);
        }
        else
        {
            // Written under another account or with a lost key file: unusable here, but
            // it is not ours to destroy.
            keepsUnreadableTripKey = true;
        }

        setTripKey (tripKey);
    }
    else
    {
        setTripKey (stored);
    }

    setLanguage (properties->getValue (languageKey), false);
}

void ProcessorSettings::save()
{
    properties->setValue (userNameKey, userName);
    properties->setValue (tripKeyKey, storedTripKey);
    properties->setValue (icloudKey, getSaveStatusOnIcloud() ? "true" : "false");
    properties->saveIfNeeded();
}

void ProcessorSettings::setUserName (const juce::String& name)
{
    userName = name;
    properties->setValue (userNameKey, userName);
    properties->saveIfNeeded();
}

void ProcessorSettings::setTripKey (const juce::String& key)
{
    const auto trimmed = key.trim();

    if (! storedTripKeyMatches || trimmed != tripKey)
    {
        if (trimmed.isEmpty())
        {
            // Clearing the key must not wipe a stored key that merely cannot be read here.
            if (! keepsUnreadableTripKey)
                storedTripKey = {};

            storedTripKeyMatches = ! keepsUnreadableTripKey;
        }
        else if (auto protectedKey = secrets.protect (trimmed))
        {
            storedTripKey = *protectedKey;
            storedTripKeyMatches = true;
            keepsUnreadableTripKey = false;
        }
        else
        {
            // No usable key file: the key stays in memory and the file keeps what it had.
            storedTripKeyMatches = false;
        }
    }

    tripKey = trimmed;
    tripKeyHash = hashTripKey (tripKey);
    properties->setValue (tripKeyKey, storedTripKey);
    properties->saveIfNeeded();
}

bool ProcessorSettings::getSaveStatusOnIcloud() const
{
    return properties->getValue (icloudKey, "true") == "true";
}

void ProcessorSettings::setSaveStatusOnIcloud (bool on)
{
    properties->setValue (icloudKey, on ? "true" : "false");
    properties->saveIfNeeded();
}

void ProcessorSettings::setLanguage (const juce::String& lang, bool store)
{
    if (lang == "en" || lang == "ja")
    {
        language = lang;
    }
    else
    {
        const auto system = getSystemLanguageCode();
        language = (system == "en" || system == "ja") ? system : juce::String();
    }

    if (store)
        properties->setValue (languageKey, language);

    TranslationTables::install (language);
}

juce::String ProcessorSettings::hashTripKey (const juce::String& key)
{
    if (key.isEmpty())
        return {};

    return juce::MD5 (key.toUTF8()).toHexString();
}
