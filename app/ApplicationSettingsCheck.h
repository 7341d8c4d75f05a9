#pragma once

#include "files/SettingsFileCheck.h"

#include <juce_data_structures/juce_data_structures.h>

/** The application settings file checked around its opening: before, the file itself
    (SettingsFileCheck); after, the values the framework's stand-alone holder and window read
    unchecked at start-up.

    - "filterState": the host state in JUCE's "size.base64" form, whose size the holder
      allocates as it stands; a size beyond the host state's limit, or one the characters
      cannot hold, drops the value (a copy of the file is kept aside first).
    - "windowX", "windowY" and "shouldMuteInput": numbers JUCE reads with an overflowing
      parser and the window adds to its size; they are limited to what a screen can take.
*/
struct ApplicationSettingsCheck
{
    /** Call before the settings file is opened. */
    static SettingsFileCheck::Admission admit (const juce::File& file);

    /** Call once it is open, with what admit returned. */
    static void apply (const SettingsFileCheck::Admission& admission, juce::PropertiesFile& settings);

    /** True when the "size.base64" text decodes to at most maxBytes and its size is one the
        characters can hold. */
    static bool isAcceptableStateText (const juce::String& text, size_t maxBytes);

    static constexpr int farthestWindowPosition = 32768;
};
