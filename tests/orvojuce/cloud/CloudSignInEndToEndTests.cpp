#include "AuthPanelSession.h"

#include "orvojuce/cloud/CloudTokenStore.h"
#include "orvojuce/cloud/OrvoCloudStorageManager.h"
#include "tests/support/FileMode.h"

#include <gtest/gtest.h>

namespace
{
using namespace velt::test;
using orvojuce::OrvoCloudStorageManager;

/** The embedding application: a manager and the sign-in panel, wired as the component
    expects its owner to wire them. */
class CloudSignInEndToEnd : public ::testing::TestWithParam<SignInService>
{
protected:
    bool isGoogle() const { return GetParam().serviceType == OrvoCloudAuthComponent::GoogleDrive; }
    int providerType() const { return isGoogle() ? 2 : 3; }
    juce::String providerName() const { return isGoogle() ? "Google Drive" : "OneDrive"; }

    std::unique_ptr<OrvoCloudStorageManager> makeManager()
    {
        auto made = std::make_unique<OrvoCloudStorageManager> (CloudServices::getCredentials(), session.endpoints);
        made->onStatusChanged = [this] (const OrvoCloudStorageManager::Status& status) { texts.add (status.statusText); };
        made->selectProvider (providerType());
        return made;
    }

    orvojuce::CloudTokenStore tokenStore() const
    {
        using Store = orvojuce::CloudTokenStore;
        return Store::named (isGoogle() ? Store::googleDriveFileName : Store::oneDriveFileName);
    }

    /** The content the substitute holds at path: a Graph item by its path, or a Drive
        file found folder by folder from the root. */
    juce::String cloudText (const juce::String& path)
    {
        const auto state = session.services.getState();
        const auto* items = state[isGoogle() ? "drive" : "graph"].getArray();
        juce::var found;
        juce::String parent ("root");

        for (const auto& piece : isGoogle() ? juce::StringArray::fromTokens (path, "/", "") : juce::StringArray (path))
        {
            found = juce::var();

            for (const auto& item : items != nullptr ? *items : juce::Array<juce::var>())
                if (isGoogle() ? item["name"].toString() == piece && item["parents"][0].toString() == parent
                               : item["path"].toString() == piece)
                    found = item;

            parent = found["id"].toString();
        }

        juce::MemoryOutputStream decoded;
        juce::Base64::convertFromBase64 (decoded, found["contentBase64"].toString());
        return decoded.toString();
    }

    AuthPanelSession session { GetParam() };
    juce::StringArray texts;
};

TEST_P (CloudSignInEndToEnd, ADeviceFlowSignInIsStoredAndUsedForSyncedSaves)
{
    auto manager = makeManager();
    EXPECT_EQ (manager->getStatus().statusText, providerName() + " (Not Authenticated)");

    manager->startSignIn();
    ASSERT_TRUE (session.pumpUntil ([&] { return manager->getStatus().needsDeviceFlow; }));
    EXPECT_EQ (manager->getStatus().statusText, providerName() + " (Authenticating...)");
    EXPECT_TRUE (session.requestsTo ("/").empty()) << "no stored tokens: nothing to renew";

    session.panel->onAuthComplete = [&] (bool ok, juce::String message, juce::String access, juce::String refresh)
    {
        session.completions.push_back ({ ok, message, access, refresh });

        if (ok)
        {
            EXPECT_TRUE (manager->completeDeviceFlow (access, refresh));
        }
    };
    session.seedFlow (1);
    ASSERT_TRUE (session.startAndShowCode());
    session.poll();
    session.poll();
    ASSERT_EQ (session.completions.size(), 1u);
    ASSERT_TRUE (session.completions[0].ok);

    const auto& status = manager->getStatus();
    EXPECT_FALSE (status.needsDeviceFlow);
    EXPECT_TRUE (status.isIdle);
    EXPECT_TRUE (status.isReady);
    EXPECT_EQ (status.statusText, providerName() + " (Authenticated)");

    // The tokens are in the provider's own file, readable by its owner only and not in clear.
    const auto tokenFile = tokenStore().getTokenFile();
    ASSERT_TRUE (tokenFile.existsAsFile());
    EXPECT_EQ (fileModeOf (tokenFile), 0600);
    EXPECT_FALSE (tokenFile.loadFileAsString().contains (session.completions[0].accessToken));
    EXPECT_FALSE (tokenFile.loadFileAsString().contains (session.completions[0].refreshToken));
    EXPECT_EQ (tokenStore().load().refreshToken, session.completions[0].refreshToken);

    texts.clear();
    juce::StringArray saves;
    manager->saveText ("Notes/tune.txt", "twelve bars", [&] (bool ok, juce::String text) { saves.add ((ok ? "ok " : "failed ") + text); });
    EXPECT_EQ (saves, juce::StringArray ({ "ok " })) << "answered from the cache";

    const auto syncing = providerName() + " (Authenticated) - Syncing...";
    const auto synced = providerName() + " (Authenticated) - Synced";
    ASSERT_TRUE (session.pumpUntil ([&] { return texts.contains (synced) && cloudText ("Notes/tune.txt") == "twelve bars"; }))
        << texts.joinIntoString ("|");
    EXPECT_LT (texts.indexOf (syncing), texts.indexOf (synced));

    // A later start in the same home is signed in from the stored tokens, without traffic.
    auto provider = manager->getCurrentProvider();
    manager.reset();
    ASSERT_TRUE (session.pumpUntil ([&] { return provider.use_count() == 1; }));
    provider.reset();
    session.forgetRequests();

    auto restarted = makeManager();
    EXPECT_EQ (restarted->getStatus().statusText, providerName() + " (Authenticated)");
    restarted->startSignIn();
    ASSERT_TRUE (session.pumpUntil ([&] { return restarted->getStatus().isIdle; }));
    EXPECT_EQ (restarted->getStatus().statusText, providerName() + " (Authenticated)");
    EXPECT_TRUE (session.requestsTo ("/").empty()) << "signed in from the stored tokens alone";

    std::vector<std::pair<bool, juce::String>> loads;
    restarted->loadText ("Notes/tune.txt", [&] (bool ok, juce::String text, juce::String error) { loads.emplace_back (ok, ok ? text : error); });
    ASSERT_FALSE (loads.empty()) << "the cached copy comes inside the call";
    EXPECT_EQ (loads[0], std::make_pair (true, juce::String ("twelve bars")));

    // The load's look at the cloud copy ends before the test does.
    provider = restarted->getCurrentProvider();
    restarted.reset();
    EXPECT_TRUE (session.pumpUntil ([&] { return provider.use_count() == 1; }));
}

TEST_P (CloudSignInEndToEnd, AManagerGoneDuringASyncHearsNothing)
{
    const auto tokens = session.services.grantTokens (GetParam().service);
    ASSERT_TRUE (tokenStore().save ({ tokens.accessToken, tokens.refreshToken, juce::Time::currentTimeMillis() + 3600000 }));

    auto manager = makeManager();
    ASSERT_TRUE (manager->getStatus().isReady);

    manager->saveText ("a.txt", "gone", {});
    auto provider = manager->getCurrentProvider();
    texts.clear();
    manager.reset();

    // The sync thread and the upload's answer still run, and reach no manager.
    ASSERT_TRUE (session.pumpUntil ([&] { return provider.use_count() == 1 && cloudText ("a.txt") == "gone"; }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (texts.isEmpty()) << texts.joinIntoString ("|");
}

INSTANTIATE_TEST_SUITE_P (Services, CloudSignInEndToEnd, ::testing::ValuesIn (signInServices()), labelOf);
}
