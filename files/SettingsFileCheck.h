#pragma once

#include "files/CheckedXml.h"

/** The check of a JUCE properties file in XML form, made before juce::PropertiesFile reads it.

    JUCE's reader opens whatever lies at the path and parses it unchecked, reads only a root
    "PROPERTIES" with "VALUE" children (tag names in any case), and its writer parses every
    stored value again as XML.
    A file that fails CheckedXml, is no regular file or has another root would come back empty
    and be overwritten by the first save: it is moved aside, so the defaults apply and the
    original stays. A file that reads but holds children JUCE drops, or values that are unsafe
    to parse again, is copied aside; those values are to be dropped after loading.
*/
struct SettingsFileCheck
{
    struct Admission
    {
        bool keptAside = false;        // moved away: the properties file starts empty
        bool unusable = false;         // could not be moved away: neither read nor write the file
        bool copiedAside = false;      // copied: the file is to be written again clean
        juce::StringArray unsafeKeys;  // values to remove once loaded
    };

    static Admission admit (const juce::File& file, XmlKind kind);

    /** True when JUCE's parser may safely be run on value: it cannot nest deeper than the
        limit, holds no DOCTYPE, or passes CheckedXml as a whole. */
    static bool isSafeToParseAgain (const juce::String& value, XmlKind kind);
};
