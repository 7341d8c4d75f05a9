#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Reach the stand-alone application's settings file from anywhere in the program.
    Without a running stand-alone holder they fall back quietly. */

/** The key's boolean value; true when the key is missing or there is no settings file. */
bool getAppPropertyBool (const juce::String& key);

/** Stores the value and writes the settings file at once; does nothing without a holder. */
void setAppProperty (const juce::String& key, const juce::var& value);

/** The application settings file, or nullptr without a holder. */
juce::PropertiesFile* getAppProperties();

/** True exactly while the stand-alone holder exists. */
bool isStandaloneHost();
