#include "orvojuce/cloud/OrvoGoogleDriveProvider.h"
#include "orvojuce/cloud/OrvoLocalStorageProvider.h"
#include "orvojuce/cloud/OrvoOneDriveProvider.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/cloud/CloudServices.h"

#include <gtest/gtest.h>

namespace
{
using orvojuce::OrvoCloudStorageProvider;
using Provider = std::shared_ptr<OrvoCloudStorageProvider>;

/** One provider kind and what the contract expects of it. */
struct ProviderCase
{
    const char* label;
    std::function<Provider (const juce::File& root)> make;
    juce::String name;
    OrvoCloudStorageProvider::ProviderType type;
    bool keepsLocalProvider;
};

void PrintTo (const ProviderCase& providerCase, std::ostream* stream) { *stream << providerCase.label; }

std::vector<ProviderCase> providerCases()
{
    // The cloud providers talk to no service here: nothing is configured, so whatever they
    // start fails at once.
    return {
        { "Local", [] (const juce::File& root) -> Provider { return orvojuce::OrvoLocalStorageProvider::create (root); },
          "Local", OrvoCloudStorageProvider::ProviderType::Local, false },
        { "GoogleDrive", [] (const juce::File&) -> Provider
          { return orvojuce::OrvoGoogleDriveProvider::create (velt::test::CloudServices::getCredentials(), {}); },
          "Google Drive", OrvoCloudStorageProvider::ProviderType::GoogleDrive, true },
        { "OneDrive", [] (const juce::File&) -> Provider
          { return orvojuce::OrvoOneDriveProvider::create (velt::test::CloudServices::getCredentials(), {}); },
          "OneDrive", OrvoCloudStorageProvider::ProviderType::OneDrive, true },
    };
}

class ProviderContract : public ::testing::TestWithParam<ProviderCase>
{
protected:
    // Whatever a cloud provider left running ends before the message thread goes.
    void TearDown() override
    {
        const auto end = juce::Time::getMillisecondCounter() + 30000;

        while (provider.use_count() > 1 && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        EXPECT_EQ (provider.use_count(), 1);
    }

    velt::test::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI messageThread;
    juce::File root = home.getFolder().getChildFile ("root");
    Provider provider = GetParam().make (root);
};

TEST_P (ProviderContract, FixedAnswersAndCacheProvider)
{
    EXPECT_EQ (provider->getProviderName(), GetParam().name);
    EXPECT_EQ (provider->getProviderType(), GetParam().type);
    EXPECT_NE ((int) provider->getProviderType(), 1);
    EXPECT_FALSE (provider->onSyncStatusChanged);

    EXPECT_FALSE (provider->hasLocalProvider());
    provider->setLocalProvider (orvojuce::OrvoLocalStorageProvider::create (home.getFolder().getChildFile ("cache")));
    EXPECT_EQ (provider->hasLocalProvider(), GetParam().keepsLocalProvider);
}

TEST_P (ProviderContract, EmptyCallbacksAreNeverCalled)
{
    // An empty std::function throws when called, so each call below would fail the test.
    // A cloud provider answers the load below from its cache.
    provider->setLocalProvider (orvojuce::OrvoLocalStorageProvider::create (root));
    const juce::MemoryBlock data ("abc", 3);
    EXPECT_NO_THROW ({
        provider->authenticate ({});
        provider->saveFile ("a/b.bin", data, {});
        provider->loadFile ("a/b.bin", {});
        provider->loadFile ("missing.bin", {});
        provider->listFiles ({}, {});
        provider->uploadFile ("c.bin", data, "a", {});
        provider->downloadFile ("a/b.bin", {});
        provider->deleteFile ("a/b.bin", {});
        provider->createFolder ("f", {}, {});
    });

    bool loaded = false;
    provider->loadFile ("a/b.bin", [&] (bool ok, juce::MemoryBlock bytes, juce::String) { loaded = ok && bytes == data; });
    EXPECT_TRUE (loaded) << "a save without a callback still saves";
}

INSTANTIATE_TEST_SUITE_P (Providers, ProviderContract, ::testing::ValuesIn (providerCases()),
                          [] (const auto& info) { return std::string (info.param.label); });

TEST (LocalProviderContract, UnsupportedOperationsAnswerBeforeReturning)
{
    velt::test::TemporaryHome home;
    const auto provider = orvojuce::OrvoLocalStorageProvider::create (home.getFolder());
    juce::StringArray answers;

    const auto noted = [&answers] (const char* operation)
    {
        return [&answers, operation] (bool ok, juce::String text) { answers.add (juce::String (operation) + (ok ? " ok " : " failed ") + text); };
    };

    provider->listFiles ("x", [&] (bool ok, juce::Array<OrvoCloudStorageProvider::FileInfo> files, juce::String text)
                         { noted ("list") (ok || ! files.isEmpty(), text); });
    provider->deleteFile ("x", noted ("delete"));
    provider->createFolder ("x", "", noted ("folder"));
    provider->authenticate (noted ("authenticate"));
    provider->signOut();

    EXPECT_EQ (answers.joinIntoString ("|"),
               "list failed Not implemented|delete failed Not implemented|folder failed Not implemented|authenticate ok ");
    EXPECT_EQ (provider->getAuthStatus(), OrvoCloudStorageProvider::AuthStatus::Authenticated);
    EXPECT_EQ (home.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << "nothing made";
}
}
