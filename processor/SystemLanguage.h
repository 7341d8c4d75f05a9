#pragma once

#include <juce_core/juce_core.h>

/** The ISO 639 language code of a POSIX locale name, in lower case: "ja_JP.UTF-8",
    "ja_JP@euro" and "ja" give "ja". "C" and "POSIX" give "en" (untranslated text);
    anything that does not start with a two- or three-letter code gives an empty text. */
juce::String languageCodeFromLocale (const juce::String& localeName);

/** The user's language as an ISO 639 code, read from the locale variables in the order
    LANGUAGE (its first entry), LC_ALL, LC_MESSAGES, LANG: the first variable that is set
    decides. "en" when none is set or the deciding one names no language.

    JUCE on Linux reports the language only as a display name ("English"), so the code
    comes from the environment instead. */
juce::String getSystemLanguageCode();
