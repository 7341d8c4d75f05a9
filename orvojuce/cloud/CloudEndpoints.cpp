#include "orvojuce/cloud/CloudEndpoints.h"

namespace orvojuce
{
namespace
{
    bool isDigits (const juce::String& text)
    {
        return text.isNotEmpty() && text.containsOnly ("0123456789");
    }

    bool isLoopbackHost (const juce::String& host)
    {
        return host == "127.0.0.1" || host == "[::1]" || host.equalsIgnoreCase ("localhost");
    }

    /** The host of an authority "host[:port]" or "[v6]:port"; empty when malformed. */
    juce::String hostOf (const juce::String& authority)
    {
        juce::String host = authority;
        juce::String port;

        if (authority.startsWithChar ('['))
        {
            const int close = authority.indexOfChar (']');

            if (close < 0)
                return {};

            host = authority.substring (0, close + 1);
            const auto rest = authority.substring (close + 1);

            if (rest.isNotEmpty())
            {
                if (! rest.startsWithChar (':'))
                    return {};

                port = rest.substring (1);

                if (! isDigits (port))
                    return {};
            }

            return host.substring (1, host.length() - 1).containsOnly ("0123456789abcdefABCDEF:.") ? host : juce::String();
        }

        const int colon = authority.indexOfChar (':');

        if (colon >= 0)
        {
            host = authority.substring (0, colon);
            port = authority.substring (colon + 1);

            if (! isDigits (port))
                return {};
        }

        return host.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") ? host : juce::String();
    }
}

CloudEndpoints CloudEndpoints::fromProperties (const juce::PropertySet& properties)
{
    CloudEndpoints endpoints;
    endpoints.googleOAuthBase = properties.getValue ("googleOAuthBase").trim();
    endpoints.googleDriveBase = properties.getValue ("googleDriveBase").trim();
    endpoints.microsoftLoginBase = properties.getValue ("microsoftLoginBase").trim();
    endpoints.microsoftGraphBase = properties.getValue ("microsoftGraphBase").trim();
    endpoints.googleVerificationAddress = properties.getValue ("googleVerificationAddress").trim();
    endpoints.microsoftVerificationAddress = properties.getValue ("microsoftVerificationAddress").trim();
    endpoints.googleDriveScope = properties.getValue ("googleDriveScope").trim();
    return endpoints;
}

const char* CloudEndpoints::settingName (Service service)
{
    switch (service)
    {
        case Service::googleOAuth:           return "googleOAuthBase";
        case Service::googleDrive:           return "googleDriveBase";
        case Service::microsoftLogin:        return "microsoftLoginBase";
        case Service::microsoftGraph:        return "microsoftGraphBase";
        case Service::googleVerification:    return "googleVerificationAddress";
        case Service::microsoftVerification: return "microsoftVerificationAddress";
    }

    return "";
}

const juce::String& CloudEndpoints::baseOf (Service service) const
{
    switch (service)
    {
        case Service::googleOAuth:           return googleOAuthBase;
        case Service::googleDrive:           return googleDriveBase;
        case Service::microsoftLogin:        return microsoftLoginBase;
        case Service::microsoftGraph:        return microsoftGraphBase;
        case Service::googleVerification:    return googleVerificationAddress;
        case Service::microsoftVerification: return microsoftVerificationAddress;
    }

    return googleOAuthBase;
}

CloudAddress CloudEndpoints::addressOf (Service service, const juce::String& path) const
{
    const auto& base = baseOf (service);
    const juce::String name (settingName (service));

    if (base.isEmpty())
        return { {}, "The cloud setting \"" + name + "\" is not set." };

    const auto problem = checkBase (base);

    if (problem.isNotEmpty())
        return { {}, "The cloud setting \"" + name + "\" " + problem };

    auto url = base;

    while (url.endsWithChar ('/'))
        url = url.dropLastCharacters (1);

    return { url + path, {} };
}

juce::String CloudEndpoints::checkBase (const juce::String& base)
{
    const juce::String refused ("is not an https address.");

    // No room for anything that could change where a request goes or what it asks:
    // no blanks or control characters, no user part, query or fragment.
    for (auto p = base.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c <= ' ' || c == 127 || c == '\\' || c == '@' || c == '?' || c == '#')
            return refused;
    }

    const bool https = base.startsWithIgnoreCase ("https://");

    if (! https && ! base.startsWithIgnoreCase ("http://"))
        return refused;

    const auto rest = base.fromFirstOccurrenceOf ("://", false, false);
    const auto host = hostOf (rest.upToFirstOccurrenceOf ("/", false, false));

    if (host.isEmpty() || (! https && ! isLoopbackHost (host)))
        return refused;

    return {};
}

}
