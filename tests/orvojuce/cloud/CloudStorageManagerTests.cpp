#include "orvojuce/cloud/OrvoCloudStorageManager.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using orvojuce::OrvoCloudStorageManager;
using orvojuce::OrvoCloudStorageProvider;
using Status = OrvoCloudStorageManager::Status;
using AuthStatus = OrvoCloudStorageProvider::AuthStatus;
using SyncStatus = OrvoCloudStorageProvider::SyncStatus;
using ProviderType = OrvoCloudStorageProvider::ProviderType;

/** A provider that answers as it is told, seen only through the interface. */
class FakeProvider : public OrvoCloudStorageProvider
{
public:
    FakeProvider (juce::String nameToUse, ProviderType typeToUse) : name (std::move (nameToUse)), type (typeToUse) {}

    void authenticate (ResultCallback callback) override { pendingSignIn = std::move (callback); }
    void signOut() override { auth = AuthStatus::NotAuthenticated; }
    AuthStatus getAuthStatus() override { return auth; }
    juce::String getProviderName() override { return name; }
    ProviderType getProviderType() override { return type; }

    void saveFile (const juce::String& path, const juce::MemoryBlock& data, ResultCallback callback) override
    {
        savedPath = path;
        savedData = data;
        callIfSet (callback, true, juce::String());
    }

    bool saveFileBlocking (const juce::String&, const juce::MemoryBlock&) override { return false; }

    /** Loads answer (ok, data) this many times, inside the call. Built afresh each time:
        assigning an empty juce::MemoryBlock copies from a null pointer. */
    void answer (bool ok, const juce::MemoryBlock& data, int times = 1)
    {
        answers.clear();

        for (int i = 0; i < times; ++i)
            answers.emplace_back (ok, data);
    }

    /** Answers with each of `answers`, in order, inside the call. */
    void loadFile (const juce::String&, DataCallback callback) override
    {
        for (const auto& [ok, bytes] : answers)
            callIfSet (callback, ok, bytes, ok ? juce::String() : juce::String ("File not found."));
    }

    void listFiles (const juce::String&, ListCallback) override {}
    void uploadFile (const juce::String&, const juce::MemoryBlock&, const juce::String&, ResultCallback) override {}
    void downloadFile (const juce::String&, DataCallback) override {}
    void deleteFile (const juce::String&, ResultCallback) override {}
    void createFolder (const juce::String&, const juce::String&, ResultCallback) override {}

    void setLocalProvider (std::shared_ptr<OrvoCloudStorageProvider> provider) override { cache = std::move (provider); }
    bool hasLocalProvider() override { return cache != nullptr; }

    const juce::String name;
    const ProviderType type;
    AuthStatus auth = AuthStatus::NotAuthenticated;
    ResultCallback pendingSignIn;
    juce::String savedPath;
    juce::MemoryBlock savedData;
    std::vector<std::pair<bool, juce::MemoryBlock>> answers;
    std::shared_ptr<OrvoCloudStorageProvider> cache;
};

juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;

    for (const auto value : values)
        block.append (&value, 1);

    return block;
}

class CloudStorageManager : public ::testing::Test
{
protected:
    bool pumpUntil (const std::function<bool()>& done)
    {
        for (int i = 0; i < 2000 && ! done(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        return done();
    }

    std::unique_ptr<OrvoCloudStorageManager> makeManager (bool withLocal = true, bool withGoogle = true, bool withOneDrive = true)
    {
        auto manager = std::make_unique<OrvoCloudStorageManager> (withLocal ? local : nullptr, withGoogle ? google : nullptr,
                                                                  withOneDrive ? oneDrive : nullptr);
        manager->onStatusChanged = [this] (const Status& status)
        {
            reports.push_back (status);
            reportsOnMessageThread = reportsOnMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        };
        return manager;
    }

    juce::ScopedJuceInitialiser_GUI messageThread;
    std::shared_ptr<FakeProvider> local = std::make_shared<FakeProvider> ("Local", ProviderType::Local);
    std::shared_ptr<FakeProvider> google = std::make_shared<FakeProvider> ("Google Drive", ProviderType::GoogleDrive);
    std::shared_ptr<FakeProvider> oneDrive = std::make_shared<FakeProvider> ("OneDrive", ProviderType::OneDrive);
    std::vector<Status> reports;
    bool reportsOnMessageThread = true;
};

TEST_F (CloudStorageManager, StatusLineTable)
{
    const struct
    {
        const char* label;
        int providerType;
        bool cloudProviderPresent;
        AuthStatus reported;
        SyncStatus sync;
        juce::String text;
        int authState;
        bool authenticated, ready;
    } rows[] = {
        { "signed-in Google Drive after an upload", 2, true, AuthStatus::Authenticated, SyncStatus::Synced,
          "Google Drive (Authenticated) - Synced", 2, true, true },
        { "signed-in Google Drive, idle", 2, true, AuthStatus::Authenticated, SyncStatus::Idle, "Google Drive (Authenticated)", 2, true, true },
        { "an upload under way", 3, true, AuthStatus::Authenticated, SyncStatus::Syncing, "OneDrive (Authenticated) - Syncing...", 2, true, true },
        { "a failed upload", 3, true, AuthStatus::Authenticated, SyncStatus::Error, "OneDrive (Authenticated) - Sync Error", 2, true, true },
        { "OneDrive without tokens", 3, true, AuthStatus::NotAuthenticated, SyncStatus::Idle, "OneDrive (Not Authenticated)", 0, false, false },
        { "a provider refreshing by itself", 3, true, AuthStatus::Authenticating, SyncStatus::Idle, "OneDrive (Not Authenticated)", 0, false, false },
        { "a provider in error", 2, true, AuthStatus::Error, SyncStatus::Idle, "Google Drive (Authentication Error)", 3, false, false },
        { "the local provider", 0, true, AuthStatus::Authenticated, SyncStatus::Synced, "Local Storage", 2, false, true },
        { "the chosen provider missing", 3, false, AuthStatus::Authenticated, SyncStatus::Synced, "Error: Provider not found", 3, false, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.label);
        google->auth = oneDrive->auth = row.reported;
        local->auth = AuthStatus::Authenticated;
        auto manager = makeManager (true, row.cloudProviderPresent, row.cloudProviderPresent);

        // Only the cloud providers get a cache; the OneDrive row of "without tokens" has none.
        if (juce::String (row.label) == "OneDrive without tokens")
            oneDrive->setLocalProvider (nullptr);

        manager->selectProvider (row.providerType);
        manager->setSyncStatus (row.sync);

        const auto& status = manager->getStatus();
        EXPECT_EQ (status.statusText, row.text);
        EXPECT_EQ (status.authState, row.authState);
        EXPECT_EQ (status.isAuthenticated, row.authenticated);
        EXPECT_EQ (status.isReady, row.ready);
        EXPECT_TRUE (status.isIdle);
        EXPECT_FALSE (status.needsDeviceFlow);
        ASSERT_FALSE (reports.empty());
        EXPECT_EQ (reports.back().statusText, row.text) << "every change is reported";
    }

    EXPECT_TRUE (google->hasLocalProvider());
    EXPECT_FALSE (local->hasLocalProvider()) << "the local provider is no one's cloud";
}

TEST_F (CloudStorageManager, TypeOneChoosesTheLocalProviderWithAnEmptyText)
{
    google->auth = AuthStatus::Authenticated;
    auto manager = makeManager();
    manager->selectProvider (2);
    ASSERT_TRUE (manager->getStatus().isReady);

    manager->selectProvider (1);
    EXPECT_EQ (manager->getCurrentProvider(), local);
    EXPECT_EQ (manager->getStatus().statusText, "");
    EXPECT_TRUE (manager->getStatus().isAuthenticated) << "kept from before";
    EXPECT_TRUE (manager->getStatus().isReady);
}

TEST_F (CloudStorageManager, SignInAnswersArePostedAndDeviceFlowMatchesOnlyItsCase)
{
    // After the answer the provider's own state counts again, unless a device flow is due.
    const struct
    {
        const char* label;
        bool success;
        juce::String message;
        AuthStatus providerAfter;
        juce::String text;
        int authState;
        bool needsDeviceFlow;
    } rows[] = {
        { "success", true, "", AuthStatus::Authenticated, "Google Drive (Authenticated)", 2, false },
        { "device flow", false, "device flow authentication required", AuthStatus::NotAuthenticated, "Google Drive (Authenticating...)", 1, true },
        { "other letter case", false, "Device Flow authentication required", AuthStatus::Error, "Google Drive (Authentication Error)", 3, false },
        { "another failure", false, "Token refresh failed", AuthStatus::NotAuthenticated, "Google Drive (Not Authenticated)", 0, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.label);
        auto manager = makeManager();
        manager->selectProvider (2);
        manager->startSignIn();
        EXPECT_EQ (manager->getStatus().statusText, "Google Drive (Authenticating...)");
        EXPECT_FALSE (manager->getStatus().isIdle);
        ASSERT_TRUE (google->pendingSignIn);

        google->auth = row.providerAfter;
        const auto before = reports.size();
        std::exchange (google->pendingSignIn, nullptr) (row.success, row.message);
        EXPECT_EQ (reports.size(), before) << "answered on a later turn";

        ASSERT_TRUE (pumpUntil ([&] { return reports.size() > before; }));
        EXPECT_EQ (manager->getStatus().statusText, row.text);
        EXPECT_EQ (manager->getStatus().authState, row.authState);
        EXPECT_EQ (manager->getStatus().needsDeviceFlow, row.needsDeviceFlow);
        EXPECT_EQ (manager->getStatus().isIdle, ! row.needsDeviceFlow);

        // Once flagged, the provider's state is no longer asked.
        google->auth = AuthStatus::Authenticated;
        manager->updateStatus();
        EXPECT_EQ (manager->getStatus().statusText == "Google Drive (Authenticating...)", row.needsDeviceFlow);
    }

    // A missing provider stays idle.
    auto manager = makeManager (true, false, true);
    manager->selectProvider (2);
    EXPECT_EQ (manager->getStatus().statusText, "Error: Provider not found");
    EXPECT_TRUE (manager->getStatus().isIdle);
}

TEST_F (CloudStorageManager, ReportsOfAnyThreadReachTheStatusOnTheMessageThread)
{
    google->auth = AuthStatus::Authenticated;
    auto manager = makeManager();
    manager->selectProvider (2);
    reports.clear();

    std::thread ([provider = google] { provider->onSyncStatusChanged (SyncStatus::Syncing, "Uploading a.txt"); }).join();
    EXPECT_TRUE (reports.empty()) << "handed over, not reported on the sync thread";
    google->onSyncStatusChanged (SyncStatus::Synced, "Synced: a.txt");

    ASSERT_TRUE (pumpUntil ([&] { return reports.size() == 2; }));
    EXPECT_EQ (reports[0].statusText, "Google Drive (Authenticated) - Syncing...");
    EXPECT_EQ (reports[1].statusText, "Google Drive (Authenticated) - Synced");
    EXPECT_TRUE (reportsOnMessageThread);

    // Gone with a report posted and the provider still holding the manager's receiver.
    google->onSyncStatusChanged (SyncStatus::Error, "Sync Error: x");
    manager->handleAuthenticateResult (false, "x");
    manager.reset();
    google->onSyncStatusChanged (SyncStatus::Syncing, "Uploading b.txt");
    std::thread ([provider = google] { provider->onSyncStatusChanged (SyncStatus::Idle, {}); }).join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (reports.size(), 2u);
}

TEST_F (CloudStorageManager, TextIsSavedAsUtf8AndLoadedByItsByteOrderMark)
{
    local->auth = AuthStatus::Authenticated;
    auto manager = makeManager();
    manager->selectProvider (0);

    juce::StringArray saves;
    manager->saveText ("notes/a.txt", juce::String (juce::CharPointer_UTF8 ("d\xc3\xa9j\xc3\xa0")),
                       [&] (bool ok, juce::String text) { saves.add ((ok ? "saved " : "refused ") + text); });
    EXPECT_EQ (saves, juce::StringArray ({ "saved " }));
    EXPECT_EQ (local->savedPath, "notes/a.txt");
    EXPECT_EQ (local->savedData, bytes ({ 'd', 0xc3, 0xa9, 'j', 0xc3, 0xa0 }));

    const struct
    {
        const char* label;
        juce::MemoryBlock data;
        juce::String text;
    } rows[] = {
        { "UTF-8", bytes ({ 'd', 0xc3, 0xa9, 'j', 0xc3, 0xa0 }), juce::CharPointer_UTF8 ("d\xc3\xa9j\xc3\xa0") },
        { "UTF-16, little-endian", bytes ({ 0xff, 0xfe, 'h', 0, 0xe9, 0 }), juce::CharPointer_UTF8 ("h\xc3\xa9") },
        { "UTF-16, big-endian", bytes ({ 0xfe, 0xff, 0, 'h', 0, 0xe9 }), juce::CharPointer_UTF8 ("h\xc3\xa9") },
        { "no mark, zero bytes", bytes ({ 'h', 0, 'i', 0 }), "h" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.label);

        // A cloud copy newer than the cache: two answers, each delivered as text.
        local->answer (true, row.data, 2);
        std::vector<std::pair<bool, juce::String>> loads;
        manager->loadText ("notes/a.txt", [&] (bool ok, juce::String text, juce::String error) { loads.emplace_back (ok, ok ? text : error); });

        const std::vector<std::pair<bool, juce::String>> expected { { true, row.text }, { true, row.text } };
        EXPECT_EQ (loads, expected);
    }

    local->answer (false, {});
    std::vector<std::pair<bool, juce::String>> loads;
    manager->loadText ("x", [&] (bool ok, juce::String text, juce::String error) { loads.emplace_back (ok, text + "|" + error); });
    EXPECT_EQ (loads, (std::vector<std::pair<bool, juce::String>> { { false, "|File not found." } }));

    // An empty text callback is never called.
    local->answer (true, bytes ({ 'x' }));
    EXPECT_NO_THROW (manager->loadText ("x", {}));
    EXPECT_NO_THROW (OrvoCloudStorageManager::deliverLoadedText ({}) (true, bytes ({ 'x' }), {}));
}

TEST_F (CloudStorageManager, StorageIsRefusedWithoutAProviderOrASignIn)
{
    auto manager = makeManager (true, false, true);
    juce::StringArray answers;
    const auto noted = [&answers] (bool ok, juce::String text) { answers.add ((ok ? "ok " : "refused ") + text); };

    manager->selectProvider (2);
    manager->saveText ("a.txt", "x", noted);
    manager->loadText ("a.txt", [&] (bool ok, juce::String, juce::String error) { noted (ok, error); });

    manager->selectProvider (3);
    manager->saveText ("a.txt", "x", noted);
    manager->loadText ("a.txt", [&] (bool ok, juce::String, juce::String error) { noted (ok, error); });

    EXPECT_EQ (answers, juce::StringArray ({ "refused No provider selected", "refused No provider selected",
                                             "refused Authentication required", "refused Authentication required" }));
    EXPECT_TRUE (oneDrive->savedPath.isEmpty());
}
}
