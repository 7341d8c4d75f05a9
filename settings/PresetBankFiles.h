#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Bank backups: the files the settings pages write the whole program bank to and load it from,
    in the bank file's text form. Message thread only (the month names are translated).
*/
namespace PresetBankFiles
{
/** "VELTPresets " and the local time as juce::Time::toString gives it with date, seconds and the
    24-hour clock, every ":" replaced by "-": "VELTPresets 5 Mar 2024 9-07-05". */
juce::String makeBackupName (juce::Time localTime);

/** makeBackupName with ".veltpresets": the name the backup dialog offers. */
juce::String makeBackupFileName (juce::Time localTime);

/** How a backup ended; each failure leaves an existing file at the target as it was. */
enum class WriteResult
{
    written,
    notWritten,   // nothing could be written beside the target
    notMoved      // written, but it could not take the target's place
};

/** Writes bank to target in the bank file's text form (declaration, CRLF, wrap 60) through a
    temporary file beside it that replaces target only once it is complete. */
WriteResult writeBackup (const juce::XmlElement& bank, const juce::File& target);

/** The bank a backup holds: a "Programs" root with at least one child element, read through the
    checked reader (no DOCTYPE, size and shape limits). Null for anything else. */
std::unique_ptr<juce::XmlElement> readBackup (const juce::File& file);
}
