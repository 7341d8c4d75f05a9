#pragma once

#include "orvojuce/cloud/CloudCredentials.h"
#include "orvojuce/cloud/CloudEndpoints.h"
#include "orvojuce/cloud/OrvoCloudStorageProvider.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace orvojuce
{

/** Owns one provider of each kind, knows which one is chosen, and condenses the chosen
    one's sign-in state and upload reports into one Status with a status line, handed to
    onStatusChanged after every change.

    When the chosen provider needs an interactive sign-in, needsDeviceFlow is set; the owner
    then runs the sign-in panel and hands its tokens to completeDeviceFlow.

    Everything runs on the message thread: upload reports from a provider's sync thread are
    handed over to it, and posted work finds the manager gone rather than using it. The
    providers can outlive the manager (their background work holds them); from its
    destruction on, their reports reach nothing.
*/
class OrvoCloudStorageManager
{
public:
    using Provider = std::shared_ptr<OrvoCloudStorageProvider>;
    using ProviderType = OrvoCloudStorageProvider::ProviderType;
    using SyncStatus = OrvoCloudStorageProvider::SyncStatus;
    using TextCallback = std::function<void (bool success, juce::String text, juce::String error)>;

    struct Status
    {
        /** 2 Google Drive, 3 OneDrive, every other value the local provider. */
        int providerType = (int) ProviderType::Local;
        int authState = (int) OrvoCloudStorageProvider::AuthStatus::NotAuthenticated;
        int syncStatus = (int) SyncStatus::Idle;
        juce::String statusText;
        bool isAuthenticated = false;
        bool isReady = false;
        bool isIdle = true;
        bool needsDeviceFlow = false;
    };

    /** The three providers for these services and registrations: a local one at its default
        folder, which is also the cache of both cloud providers. */
    OrvoCloudStorageManager (const CloudCredentials& credentials, const CloudEndpoints& endpoints);

    /** The given providers (any may be empty); each cloud provider gets the local one as its
        cache and the manager as receiver of its upload reports. */
    OrvoCloudStorageManager (Provider localProvider, Provider googleDrive, Provider oneDrive);

    ~OrvoCloudStorageManager();

    OrvoCloudStorageManager (const OrvoCloudStorageManager&) = delete;
    OrvoCloudStorageManager& operator= (const OrvoCloudStorageManager&) = delete;

    std::function<void (const Status&)> onStatusChanged;

    const Status& getStatus() const noexcept { return status; }

    /** Chooses a provider by type and reads its state afresh. */
    void selectProvider (int providerType);

    /** The chosen provider; may be empty. */
    Provider getCurrentProvider() const;

    /** Asks the chosen provider to sign in from its stored tokens; status Authenticating
        until it answers. */
    void startSignIn();

    /** Hands the tokens of a device-flow sign-in to the chosen cloud provider; false (nothing
        changed) when it is no cloud provider or refuses them. */
    bool completeDeviceFlow (const juce::String& accessToken, const juce::String& refreshToken);

    void signOut();

    /** The text as UTF-8 through the chosen provider. Refused with "No provider selected" or
        "Authentication required" before anything is sent. */
    void saveText (const juce::String& path, const juce::String& text, OrvoCloudStorageProvider::ResultCallback callback);

    /** The text at path; called twice when a cloud provider answers from its cache and then
        with a newer copy. */
    void loadText (const juce::String& path, TextCallback callback);

    /** Recomputes the status and reports it. */
    void updateStatus();

    void setSyncStatus (SyncStatus syncStatus);

    /** An upload report of a provider, from whichever thread it comes. */
    void providerSyncStatusChanged (SyncStatus syncStatus, const juce::String& text);

    /** The answer of the chosen provider's authenticate, from whichever thread it comes. */
    void handleAuthenticateResult (bool success, juce::String message);

    /** A load callback that hands text to callback: UTF-16 after a UTF-16 byte-order mark,
        else UTF-8. */
    static OrvoCloudStorageProvider::DataCallback deliverLoadedText (TextCallback callback);

private:
    /** What the providers' report callbacks hold: the manager while it lives, cleared by its
        destructor under the lock that a reporting thread takes. */
    struct ReportRelay
    {
        juce::CriticalSection lock;
        OrvoCloudStorageManager* manager = nullptr;
    };

    void attach (const Provider& provider);
    bool isAbleToStore (const Provider& provider, const std::function<void (const juce::String&)>& refuse) const;

    Status status;
    Provider localStorageProvider;
    Provider googleDriveProvider;
    Provider oneDriveProvider;

    std::shared_ptr<ReportRelay> relay = std::make_shared<ReportRelay>();
    juce::WeakReference<OrvoCloudStorageManager> self;

    JUCE_DECLARE_WEAK_REFERENCEABLE (OrvoCloudStorageManager)
};

}
