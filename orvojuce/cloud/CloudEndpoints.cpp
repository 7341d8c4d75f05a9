#include "orvojuce/cloud/CloudEndpoints.h"

#include "orvojuce/net/EndpointGuard.h"
#include "orvojuce/net/ServiceConfiguration.h"

namespace orvojuce
{
namespace
{
    // A base only ever gets paths appended: it holds no query, fragment, blank or control character.
    bool hasNoQueryOrBlanks (const juce::String& base)
    {
        for (auto p = base.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            if (c <= ' ' || c == 127 || c == '\\' || c == '?' || c == '#')
                return false;
        }

        return true;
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

CloudEndpoints CloudEndpoints::load()
{
    return fromProperties (ServiceConfiguration::load());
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
    if (hasNoQueryOrBlanks (base) && EndpointGuard::isAllowedEndpoint (base))
        return {};

    return "is not an https address.";
}

}
