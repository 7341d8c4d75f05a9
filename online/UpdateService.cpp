#include "online/UpdateService.h"

#include "orvojuce/net/ServiceConfiguration.h"

#include <exception>

namespace
{
constexpr int requestTimeoutMs = 8000;

/** A version part as atoi reads it: leading blanks and one sign, then digits up to the first
    other character; saturated instead of overflowing. */
juce::int64 versionPart (const juce::String& part)
{
    auto p = part.getCharPointer();

    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    const auto negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    juce::int64 value = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        value = juce::jmin ((juce::int64) 1 << 40, value * 10 + (*p - '0'));

    return negative ? -value : value;
}

juce::Array<juce::int64> versionParts (const juce::String& version)
{
    juce::Array<juce::int64> parts;
    auto rest = version.trim();

    for (;;)
    {
        const auto dot = rest.indexOfChar ('.');
        parts.add (versionPart (dot < 0 ? rest : rest.substring (0, dot)));

        if (dot < 0)
            return parts;

        rest = rest.substring (dot + 1);
    }
}

juce::String pageAddress (const juce::var& value)
{
    const auto text = value.toString().trim();
    return text == "null" ? juce::String() : text;
}
} // namespace

juce::String UpdateService::Configuration::selectBase() const
{
    if (releaseChannel == "dev")
        return updateApiBaseDev;

    if (releaseChannel == "beta")
        return updateApiBaseBeta;

    return updateApiBase;
}

UpdateService::Configuration UpdateService::loadConfiguration()
{
    const auto values = orvojuce::ServiceConfiguration::load();
    return { values.getValue ("releaseChannel", "dev"),
             values.getValue ("updateApiBaseDev").trim(),
             values.getValue ("updateApiBaseBeta").trim(),
             values.getValue ("updateApiBase").trim(),
             values.getValue ("productCode", "VELT3").trim() };
}

juce::String UpdateService::getInstalledVersion()
{
    return JucePlugin_VersionString;
}

bool UpdateService::fetchLatestRelease (orvojuce::HttpClient& client, const juce::String& baseUrl,
                                        const juce::String& productCode, UpdateReleaseInfo& info)
{
    auto base = baseUrl;

    while (base.endsWithChar ('/'))
        base = base.dropLastCharacters (1);

    if (base.isEmpty())
        return false;

    orvojuce::HttpRequest request;
    request.url = base + "/products/" + productCode + "/release";
    request.timeoutMs = requestTimeoutMs;

    try
    {
        const auto response = client.send (request);

        if (! response.ok)
            return false;

        const auto answer = juce::JSON::parse (response.getBodyText());

        if (! answer.isObject())
            return false;

        info.productPageUrl = pageAddress (answer["productPageUrl"]);
        info.downloadPageUrl = pageAddress (answer["downloadPageUrl"]);

        const auto latest = answer["latest"];

        if (latest.isObject() && latest["windows"].isObject())
            info.version = latest["windows"]["version"].toString().trim();

        return info.version.isNotEmpty();
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool UpdateService::isNewerVersion (const juce::String& installed, const juce::String& latest)
{
    const auto mine = versionParts (installed);
    const auto theirs = versionParts (latest);

    for (int i = 0; i < juce::jmax (mine.size(), theirs.size()); ++i)
    {
        const auto a = i < mine.size() ? mine[i] : 0;
        const auto b = i < theirs.size() ? theirs[i] : 0;

        if (a != b)
            return a < b;
    }

    return false;
}
