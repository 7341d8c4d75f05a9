#include "online/UpdateSettings.h"

#include "files/SettingsFileCheck.h"

juce::PropertiesFile::Options UpdateSettings::makeUpdateSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "VELT3UpdateCheck";
    options.filenameSuffix = ".settings";
    // The application settings live in ~/.VELT3 on Linux (JUCE's folder for an application
    // named VELT3 with no folder name); naming that folder puts this file beside them.
    options.folderName = ".VELT3";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = true;
    options.millisecondsBeforeSaving = 0;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

std::unique_ptr<juce::PropertiesFile> UpdateSettings::openUpdateSettings()
{
    const auto options = makeUpdateSettingsOptions();

    // JUCE's reader parses the file unchecked: a file it could not read is kept aside first.
    const auto admission = SettingsFileCheck::admit (options.getDefaultFile(), XmlKind::applicationSettings);

    if (admission.unusable)
        return nullptr;

    auto settings = std::make_unique<juce::PropertiesFile> (options);

    for (const auto& key : admission.unsafeKeys)
        settings->removeValue (key);

    if (! settings->isValidFile())
        return nullptr;

    return settings;
}

bool UpdateSettings::isCheckDisabled (const juce::PropertiesFile& settings)
{
    return settings.getIntValue ("updateCheckDisabled") != 0;
}

bool UpdateSettings::wasPromptedRecently (juce::int64 nowMs)
{
    const auto settings = openUpdateSettings();

    if (settings == nullptr)
        return false;

    const auto last = settings->getValue ("lastUpdatePromptMs").getLargeIntValue();
    return last > 0 && (juce::uint64) (nowMs - last) < (juce::uint64) promptIntervalMs;
}

void UpdateSettings::storePrompt (juce::int64 nowMs, const juce::String& skippedVersion)
{
    if (const auto settings = openUpdateSettings())
    {
        settings->setValue ("lastUpdatePromptMs", juce::String (nowMs));

        if (skippedVersion.isNotEmpty())
            settings->setValue ("skippedUpdateVersion", skippedVersion);
    }
}
