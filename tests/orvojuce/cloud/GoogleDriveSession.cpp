#include "GoogleDriveSession.h"

namespace velt::test
{
GoogleDriveSession::GoogleDriveSession()
{
    provider = makeProvider (endpoints);
}

std::shared_ptr<OrvoGoogleDriveProvider> GoogleDriveSession::makeProvider (const orvojuce::CloudEndpoints& endpointsToUse) const
{
    return OrvoGoogleDriveProvider::create (CloudServices::getCredentials(), endpointsToUse);
}

orvojuce::CloudTokenStore GoogleDriveSession::tokenStore() const
{
    return orvojuce::CloudTokenStore::named (orvojuce::CloudTokenStore::googleDriveFileName);
}

CloudServices::Tokens GoogleDriveSession::signIn (int expiresInSeconds)
{
    const auto tokens = services.grantTokens (CloudServices::Service::google, expiresInSeconds);
    provider->setTokens (tokens.accessToken, tokens.refreshToken);
    return tokens;
}

CloudServices::Tokens GoogleDriveSession::storeExpired (const juce::String& refreshToken)
{
    const auto tokens = services.grantTokens (CloudServices::Service::google, 3600, refreshToken);
    tokenStore().save ({ tokens.accessToken, tokens.refreshToken, juce::Time::currentTimeMillis() - 1000 });
    provider = makeProvider (endpoints);
    return tokens;
}

juce::Array<juce::var> GoogleDriveSession::driveItems()
{
    const auto state = services.getState();

    if (const auto* items = state["drive"].getArray())
        return *items;

    return {};
}

juce::var GoogleDriveSession::findItem (const juce::String& name, const juce::String& parent)
{
    for (const auto& item : driveItems())
        if (item["name"].toString() == name && item["parents"][0].toString() == parent)
            return item;

    return {};
}

juce::String GoogleDriveSession::seedFile (const juce::String& name, const juce::MemoryBlock& content, const juce::String& parent)
{
    const juce::Array<juce::var> items { jsonObject ({ { "name", name }, { "parents", juce::Array<juce::var> { parent } },
                                                       { "contentBase64", juce::Base64::toBase64 (content.getData(), content.getSize()) } }) };
    return services.seed (jsonObject ({ { "driveItems", items } }))["driveIds"][0].toString();
}

juce::String GoogleDriveSession::seedFolder (const juce::String& name, const juce::String& parent)
{
    const juce::Array<juce::var> items { jsonObject ({ { "name", name }, { "parents", juce::Array<juce::var> { parent } },
                                                       { "mimeType", "application/vnd.google-apps.folder" } }) };
    return services.seed (jsonObject ({ { "driveItems", items } }))["driveIds"][0].toString();
}

}
