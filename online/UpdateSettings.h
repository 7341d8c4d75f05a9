#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** The update check's own settings file, "VELT3UpdateCheck.settings" beside the application
    settings: "updateCheckDisabled" (a non-zero leading integer turns the check off; written
    only by hand), "skippedUpdateVersion" and "lastUpdatePromptMs" (milliseconds since 1970).
    Opened afresh for every read or write; each change is written at once.
*/
struct UpdateSettings
{
    static constexpr juce::int64 promptIntervalMs = 86400000;

    static juce::PropertiesFile::Options makeUpdateSettingsOptions();

    /** Null when the file exists but cannot be read as a property file. */
    static std::unique_ptr<juce::PropertiesFile> openUpdateSettings();

    static bool isCheckDisabled (const juce::PropertiesFile& settings);

    /** A prompt was shown or answered less than 24 hours before nowMs. A stored time after
        nowMs does not count, so a clock set back cannot silence the check for good. */
    static bool wasPromptedRecently (juce::int64 nowMs);

    /** Stores nowMs as the last prompt time and, when not empty, the skipped version. */
    static void storePrompt (juce::int64 nowMs, const juce::String& skippedVersion = {});
};
