#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <map>
#include <string>

namespace velt::test
{
/** Sets the four locale variables while in scope (an empty value unsets one) and
    restores them afterwards. */
class LocaleEnvironment
{
public:
    LocaleEnvironment (const char* language, const char* lcAll, const char* lcMessages, const char* lang)
    {
        const std::pair<const char*, const char*> values[] = {
            { "LANGUAGE", language }, { "LC_ALL", lcAll }, { "LC_MESSAGES", lcMessages }, { "LANG", lang }
        };

        for (const auto& [name, value] : values)
        {
            if (const char* old = std::getenv (name))
                saved[name] = old;

            if (*value != 0)
                setenv (name, value, 1);
            else
                unsetenv (name);
        }
    }

    /** Only LANG set: the system language of a plain desktop session. */
    explicit LocaleEnvironment (const char* lang) : LocaleEnvironment ("", "", "", lang) {}

    ~LocaleEnvironment()
    {
        for (const char* name : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" })
        {
            const auto it = saved.find (name);

            if (it != saved.end())
                setenv (name, it->second.c_str(), 1);
            else
                unsetenv (name);
        }
    }

    LocaleEnvironment (const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator= (const LocaleEnvironment&) = delete;

private:
    std::map<std::string, std::string> saved;
};
}
