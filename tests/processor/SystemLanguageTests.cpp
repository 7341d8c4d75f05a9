#include "processor/SystemLanguage.h"
#include "tests/processor/LocaleEnvironment.h"

#include <gtest/gtest.h>

namespace
{
TEST (SystemLanguage, LocaleNamesGiveTheirLanguageCode)
{
    const std::pair<const char*, const char*> cases[] = {
        { "ja_JP.UTF-8", "ja" }, { "ja", "ja" },        { "en_US", "en" },    { "fr_FR@euro", "fr" },
        { "de_DE.utf8", "de" },  { "ast_ES", "ast" },   { "  pt_BR  ", "pt" }, { "JA_JP", "ja" },
        { "C", "en" },           { "C.UTF-8", "en" },   { "POSIX", "en" },
        { "", "" },              { "x", "" },           { "1234", "" },       { "abcd_EF", "" },
        { "_JP", "" },           { "ja-JP", "" },
    };

    for (const auto& [locale, code] : cases)
        EXPECT_EQ (languageCodeFromLocale (locale), code) << "locale \"" << locale << "\"";
}

struct PrecedenceCase
{
    const char *language, *lcAll, *lcMessages, *lang, *expected;
};

TEST (SystemLanguage, FirstLocaleVariableThatIsSetDecides)
{
    const PrecedenceCase cases[] = {
        { "", "", "", "ja_JP.UTF-8", "ja" },
        { "", "", "", "en_GB.UTF-8", "en" },
        { "", "", "", "fr_FR.UTF-8", "fr" },
        { "ja:en", "", "", "en_US.UTF-8", "ja" },      // LANGUAGE's first preference
        { "", "en_US.UTF-8", "", "ja_JP.UTF-8", "en" }, // LC_ALL overrides LANG
        { "", "", "ja_JP.UTF-8", "en_US.UTF-8", "ja" }, // LC_MESSAGES before LANG
        { "", "C", "", "ja_JP.UTF-8", "en" },           // the C locale is untranslated text
        { "", "", "", "", "en" },                       // nothing set: the query fails
        { "", "", "", "!!", "en" },                     // a name without a language
    };

    for (const auto& c : cases)
    {
        velt::test::LocaleEnvironment env (c.language, c.lcAll, c.lcMessages, c.lang);
        EXPECT_EQ (getSystemLanguageCode(), c.expected)
            << "LANGUAGE=" << c.language << " LC_ALL=" << c.lcAll << " LC_MESSAGES=" << c.lcMessages
            << " LANG=" << c.lang;
    }
}
}
