#include "processor/SystemLanguage.h"

juce::String languageCodeFromLocale (const juce::String& localeName)
{
    const auto name = localeName.trim();

    if (name == "C" || name.startsWith ("C.") || name == "POSIX")
        return "en";

    const auto code = name.initialSectionNotContaining ("_.@").toLowerCase();

    if (code.length() < 2 || code.length() > 3 || ! code.containsOnly ("abcdefghijklmnopqrstuvwxyz"))
        return {};

    return code;
}

juce::String getSystemLanguageCode()
{
    for (const char* variable : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        auto value = juce::SystemStats::getEnvironmentVariable (variable, {}).trim();

        // LANGUAGE holds a list of preferences ("ja:en"); the first one counts.
        if (juce::String (variable) == "LANGUAGE")
            value = value.upToFirstOccurrenceOf (":", false, false);

        if (value.isNotEmpty())
        {
            const auto code = languageCodeFromLocale (value);
            return code.isNotEmpty() ? code : juce::String ("en");
        }
    }

    return "en";
}
