#include "processor/TranslationTables.h"

#include <VeltTranslations/VeltTranslations.h>

namespace
{
    juce::String fromResource (const char* data, int size)
    {
        return juce::String::fromUTF8 (data, size);
    }
}

juce::String TranslationTables::getEnglishText()
{
    return fromResource (VeltTranslations::English_txt, VeltTranslations::English_txtSize);
}

juce::String TranslationTables::getJapaneseText()
{
    return fromResource (VeltTranslations::Japanese_txt, VeltTranslations::Japanese_txtSize);
}

juce::String TranslationTables::getTextForLanguage (const juce::String& language)
{
    if (language.isEmpty() || language == "en")
        return getEnglishText();

    if (language == "ja")
        return getJapaneseText();

    return {};
}

void TranslationTables::install (const juce::String& language)
{
    juce::LocalisedStrings::setCurrentMappings (
        new juce::LocalisedStrings (getTextForLanguage (language), false));
}
