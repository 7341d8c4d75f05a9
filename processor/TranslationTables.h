#pragma once

#include <juce_core/juce_core.h>

/** The embedded translation tables (English and Japanese, JUCE's translation-file
    format) and their installation as JUCE's current translation mappings. */
class TranslationTables
{
public:
    /** The English table's text: every key mapped to itself. */
    static juce::String getEnglishText();

    /** The Japanese table's text: every key of the English table with its Japanese text. */
    static juce::String getJapaneseText();

    /** The table for a language code: English for "en" and for an empty code, Japanese for
        "ja", an empty text (no entries) for anything else. */
    static juce::String getTextForLanguage (const juce::String& language);

    /** Replaces JUCE's current mappings, process-wide, by the table for the language
        (keys compared case-sensitively); every later translate() uses it. */
    static void install (const juce::String& language);
};
