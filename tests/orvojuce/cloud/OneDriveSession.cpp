#include "OneDriveSession.h"

#include <gtest/gtest.h>

namespace velt::test
{
OneDriveSession::OneDriveSession()
{
    provider = makeProvider (endpoints);
}

std::shared_ptr<OrvoOneDriveProvider> OneDriveSession::makeProvider (const orvojuce::CloudEndpoints& endpointsToUse) const
{
    return OrvoOneDriveProvider::create (CloudServices::getCredentials(), endpointsToUse);
}

orvojuce::CloudTokenStore OneDriveSession::tokenStore()
{
    return orvojuce::CloudTokenStore::named (orvojuce::CloudTokenStore::oneDriveFileName);
}

CloudServices::Tokens OneDriveSession::signIn()
{
    const auto tokens = services.grantTokens (CloudServices::Service::microsoft);
    EXPECT_TRUE (provider->setTokens (tokens.accessToken, tokens.refreshToken));
    return tokens;
}

CloudServices::Tokens OneDriveSession::storeExpired (const juce::String& refreshToken)
{
    const auto tokens = services.grantTokens (CloudServices::Service::microsoft, 3600, refreshToken);
    EXPECT_TRUE (tokenStore().save ({ tokens.accessToken, tokens.refreshToken, juce::Time::currentTimeMillis() - 1000 }));
    provider = makeProvider (endpoints);
    return tokens;
}

void OneDriveSession::script (const ScriptedAnswer& answer)
{
    EXPECT_TRUE (services.getServer().script (answer));
}

void OneDriveSession::seedItem (const juce::String& path, const juce::MemoryBlock& content, juce::int64 modifiedMs)
{
    auto item = jsonObject ({ { "path", path }, { "contentBase64", juce::Base64::toBase64 (content.getData(), content.getSize()) } });

    if (modifiedMs != 0)
        item.getDynamicObject()->setProperty ("modifiedTime", modifiedMs);

    EXPECT_FALSE (services.seed (jsonObject ({ { "graphItems", juce::Array<juce::var> { item } } })).isVoid());
}

void OneDriveSession::seedFolder (const juce::String& path)
{
    const auto item = jsonObject ({ { "path", path }, { "folder", true } });
    EXPECT_FALSE (services.seed (jsonObject ({ { "graphItems", juce::Array<juce::var> { item } } })).isVoid());
}

juce::var OneDriveSession::graphItem (const juce::String& path)
{
    const auto state = services.getState();

    if (const auto* items = state["graph"].getArray())
        for (const auto& item : *items)
            if (item["path"].toString() == path)
                return item;

    return {};
}

juce::MemoryBlock OneDriveSession::graphContent (const juce::String& path)
{
    juce::MemoryOutputStream decoded;
    juce::Base64::convertFromBase64 (decoded, graphItem (path)["contentBase64"].toString());
    return decoded.getMemoryBlock();
}

juce::var OneDriveSession::leaks()
{
    return services.getState()["leaks"];
}

void OneDriveSession::holdUploads (const juce::StringArray& paths)
{
    juce::Array<juce::var> held;

    for (const auto& path : paths)
        held.add (path);

    const auto settings = jsonObject ({ { "microsoft", jsonObject ({ { "holdPuts", held } }) } });
    EXPECT_FALSE (services.seed (jsonObject ({ { "settings", settings } })).isVoid());
}

juce::String OneDriveSession::graphUrl (const juce::String& tail) const
{
    return endpoints.microsoftGraphBase + "/v1.0/me/drive/root:/" + tail;
}

}
