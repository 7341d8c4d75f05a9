#pragma once

#include "orvojuce/secrets/SecretStore.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** The processor's own settings file "VELT_Settings.xml" (a JUCE properties file in XML
    form): the community identity (user name and trip key), the user-interface language
    and the iCloud-save switch.

    Construction opens the file and reads it; the language's translation table is then
    installed. The trip key is stored only in protected form (SecretStore); a stored key
    in plain form, written by an earlier version, is read and stored protected at once.
    A protected key that cannot be unprotected counts as empty but stays in the file
    until a new key is set. Message thread only.
*/
class ProcessorSettings
{
public:
    /** The settings file and the key file in the application-data folder's "Brellix". */
    ProcessorSettings();

    ProcessorSettings (const juce::File& settingsFile, const juce::File& keyFile);

    /** Pending changes are saved; call save() first to write every value. */
    ~ProcessorSettings();

    /** "Brellix"/"VELT_Settings.xml" in the application-data folder; an empty file when
        that folder is unknown (the values then live in memory only). */
    static juce::File getDefaultSettingsFile();

    /** Writes the user name, the trip key and the iCloud switch and saves the file when
        anything changed. A failed save is not reported. */
    void save();

    const juce::String& getUserName() const noexcept { return userName; }

    /** Stores the name unchanged and saves at once. */
    void setUserName (const juce::String& name);

    const juce::String& getTripKey() const noexcept { return tripKey; }

    /** The MD5 of the trip key as 32 lower-case hex digits; empty for an empty key. */
    const juce::String& getTripKeyHash() const noexcept { return tripKeyHash; }

    /** Stores the key without leading and trailing white space, computes its hash and
        writes it in protected form at once. When it cannot be protected, the key is kept
        in memory only; it is never written in clear. */
    void setTripKey (const juce::String& key);

    /** The stored "SaveStatusOnIcloud" text is exactly "true" (absent counts as "true"). */
    bool getSaveStatusOnIcloud() const;
    void setSaveStatusOnIcloud (bool on);

    /** "en", "ja" or empty. */
    const juce::String& getLanguage() const noexcept { return language; }

    /** "en" and "ja" are taken; any other code is replaced by the system's language when
        that is "en" or "ja", else by the empty code. With store set the result is written
        as "Language" (saved by the save delay). Then the matching translation table is
        installed process-wide. */
    void setLanguage (const juce::String& lang, bool store);

    /** The MD5 of the text's UTF-8 bytes as 32 lower-case hex digits; empty for an empty text. */
    static juce::String hashTripKey (const juce::String& key);

private:
    void load();

    orvojuce::SecretStore secrets;
    std::unique_ptr<juce::PropertiesFile> properties;
    juce::String userName, tripKey, tripKeyHash, language;

    /** What "TripKey" holds: the protected form of tripKey (kept, so that saving does
        not encrypt again), empty for an empty key, or a stored value that could not be
        unprotected or replaced. */
    juce::String storedTripKey;
    bool storedTripKeyMatches = false;     // storedTripKey is the stored form of tripKey
    bool keepsUnreadableTripKey = false;   // storedTripKey could not be unprotected

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorSettings)
};
