#include "orvojuce/cloud/OrvoCloudStorageManager.h"

#include "orvojuce/cloud/OrvoGoogleDriveProvider.h"
#include "orvojuce/cloud/OrvoLocalStorageProvider.h"
#include "orvojuce/cloud/OrvoOneDriveProvider.h"

namespace orvojuce
{
namespace
{
    using AuthStatus = OrvoCloudStorageProvider::AuthStatus;

    constexpr int notAuthenticated = (int) AuthStatus::NotAuthenticated;
    constexpr int authenticating = (int) AuthStatus::Authenticating;
    constexpr int authenticated = (int) AuthStatus::Authenticated;
    constexpr int authError = (int) AuthStatus::Error;

    juce::String authFragment (int authState)
    {
        switch (authState)
        {
            case notAuthenticated: return " (Not Authenticated)";
            case authenticating:   return " (Authenticating...)";
            case authenticated:    return " (Authenticated)";
            case authError:        return " (Authentication Error)";
            default:               return {};
        }
    }

    juce::String syncFragment (int syncStatus)
    {
        using SyncStatus = OrvoCloudStorageProvider::SyncStatus;

        switch (syncStatus)
        {
            case (int) SyncStatus::Syncing: return " - Syncing...";
            case (int) SyncStatus::Synced:  return " - Synced";
            case (int) SyncStatus::Error:   return " - Sync Error";
            default:                        return {};
        }
    }

    bool isCloudType (int providerType)
    {
        return providerType == (int) OrvoCloudStorageProvider::ProviderType::GoogleDrive
               || providerType == (int) OrvoCloudStorageProvider::ProviderType::OneDrive;
    }
}

OrvoCloudStorageManager::OrvoCloudStorageManager (const CloudCredentials& credentials, const CloudEndpoints& endpoints)
    : OrvoCloudStorageManager (OrvoLocalStorageProvider::create(),
                               OrvoGoogleDriveProvider::create (credentials, endpoints),
                               OrvoOneDriveProvider::create (credentials, endpoints))
{
}

OrvoCloudStorageManager::OrvoCloudStorageManager (Provider localProvider, Provider googleDrive, Provider oneDrive)
    : localStorageProvider (std::move (localProvider)),
      googleDriveProvider (std::move (googleDrive)),
      oneDriveProvider (std::move (oneDrive))
{
    // Made here, on the message thread: copies of it may be taken on a sync thread.
    self = this;
    relay->manager = this;
    attach (googleDriveProvider);
    attach (oneDriveProvider);
    updateStatus();
}

OrvoCloudStorageManager::~OrvoCloudStorageManager()
{
    onStatusChanged = nullptr;

    // A sync thread in the middle of a report holds this lock: once it is ours, no report
    // reaches this manager any more.
    const juce::ScopedLock lock (relay->lock);
    relay->manager = nullptr;
}

void OrvoCloudStorageManager::attach (const Provider& provider)
{
    if (provider == nullptr)
        return;

    provider->setLocalProvider (localStorageProvider);
    provider->onSyncStatusChanged = [shared = relay] (SyncStatus syncStatus, const juce::String& text)
    {
        const juce::ScopedLock lock (shared->lock);

        if (shared->manager != nullptr)
            shared->manager->providerSyncStatusChanged (syncStatus, text);
    };
}

OrvoCloudStorageManager::Provider OrvoCloudStorageManager::getCurrentProvider() const
{
    switch (status.providerType)
    {
        case (int) ProviderType::GoogleDrive: return googleDriveProvider;
        case (int) ProviderType::OneDrive:    return oneDriveProvider;
        default:                              return localStorageProvider;
    }
}

void OrvoCloudStorageManager::updateStatus()
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto provider = getCurrentProvider();

    if (provider == nullptr)
    {
        status.authState = authError;
        status.statusText = "Error: Provider not found";
        status.isAuthenticated = false;
        status.isReady = false;
    }
    else
    {
        if (status.authState != authenticating && ! status.needsDeviceFlow)
        {
            const auto reported = (int) provider->getAuthStatus();
            status.authState = reported == authenticated || reported == authError ? reported : notAuthenticated;
        }

        juce::String text;

        if (isCloudType (status.providerType))
        {
            status.isAuthenticated = status.isReady = status.authState == authenticated;
            const auto fragment = authFragment (status.authState);
            text = fragment.isEmpty() ? juce::String() : provider->getProviderName() + fragment;
        }
        else if (status.providerType == (int) ProviderType::Local)
        {
            text = "Local Storage";
            status.isAuthenticated = false;
            status.isReady = true;
        }

        if (provider->hasLocalProvider())
            text += syncFragment (status.syncStatus);

        status.statusText = text;
    }

    status.isIdle = status.authState != authenticating && ! status.needsDeviceFlow;

    if (onStatusChanged)
        onStatusChanged (status);
}

void OrvoCloudStorageManager::setSyncStatus (SyncStatus syncStatus)
{
    status.syncStatus = (int) syncStatus;
    updateStatus();
}

void OrvoCloudStorageManager::providerSyncStatusChanged (SyncStatus syncStatus, const juce::String&)
{
    // Reports come from the sync thread as well; all of them take the same road, so they
    // keep their order.
    juce::MessageManager::callAsync ([manager = self, syncStatus]
    {
        if (auto* target = manager.get())
            target->setSyncStatus (syncStatus);
    });
}

void OrvoCloudStorageManager::handleAuthenticateResult (bool success, juce::String message)
{
    juce::MessageManager::callAsync ([manager = self, success, message]
    {
        auto* target = manager.get();

        if (target == nullptr)
            return;

        if (success)
            target->status.authState = authenticated;
        else if (message.contains ("device flow"))
            target->status.needsDeviceFlow = true;
        else
            target->status.authState = authError;

        target->updateStatus();
    });
}

void OrvoCloudStorageManager::selectProvider (int providerType)
{
    status.providerType = providerType;
    status.authState = notAuthenticated;
    status.syncStatus = (int) SyncStatus::Idle;
    status.needsDeviceFlow = false;
    updateStatus();
}

void OrvoCloudStorageManager::startSignIn()
{
    const auto provider = getCurrentProvider();

    if (provider == nullptr)
    {
        updateStatus();
        return;
    }

    status.authState = authenticating;
    status.needsDeviceFlow = false;
    updateStatus();

    provider->authenticate ([manager = self] (bool success, juce::String message)
    {
        if (auto* target = manager.get())
            target->handleAuthenticateResult (success, message);
    });
}

bool OrvoCloudStorageManager::completeDeviceFlow (const juce::String& accessToken, const juce::String& refreshToken)
{
    const auto provider = getCurrentProvider();
    bool stored = false;

    if (auto google = std::dynamic_pointer_cast<OrvoGoogleDriveProvider> (provider))
        stored = google->setTokens (accessToken, refreshToken);
    else if (auto oneDrive = std::dynamic_pointer_cast<OrvoOneDriveProvider> (provider))
        stored = oneDrive->setTokens (accessToken, refreshToken);

    if (! stored)
        return false;

    // The provider holds the tokens now; its own state counts again.
    status.needsDeviceFlow = false;
    status.authState = notAuthenticated;
    updateStatus();
    return true;
}

void OrvoCloudStorageManager::signOut()
{
    if (const auto provider = getCurrentProvider())
        provider->signOut();

    status.authState = notAuthenticated;
    status.syncStatus = (int) SyncStatus::Idle;
    status.needsDeviceFlow = false;
    updateStatus();
}

bool OrvoCloudStorageManager::isAbleToStore (const Provider& provider, const std::function<void (const juce::String&)>& refuse) const
{
    if (provider == nullptr)
    {
        refuse ("No provider selected");
        return false;
    }

    if (! status.isReady)
    {
        refuse ("Authentication required");
        return false;
    }

    return true;
}

void OrvoCloudStorageManager::saveText (const juce::String& path, const juce::String& text,
                                        OrvoCloudStorageProvider::ResultCallback callback)
{
    const auto provider = getCurrentProvider();
    const auto refuse = [&callback] (const juce::String& message)
    {
        if (callback)
            callback (false, message);
    };

    if (isAbleToStore (provider, refuse))
        provider->saveFile (path, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), std::move (callback));
}

void OrvoCloudStorageManager::loadText (const juce::String& path, TextCallback callback)
{
    const auto provider = getCurrentProvider();
    const auto refuse = [&callback] (const juce::String& message)
    {
        if (callback)
            callback (false, {}, message);
    };

    if (isAbleToStore (provider, refuse))
        provider->loadFile (path, deliverLoadedText (std::move (callback)));
}

OrvoCloudStorageProvider::DataCallback OrvoCloudStorageManager::deliverLoadedText (TextCallback callback)
{
    return [callback = std::move (callback)] (bool success, juce::MemoryBlock data, juce::String error)
    {
        if (! callback)
            return;

        if (success)
            callback (true, juce::String::createStringFromData (data.getData(), (int) data.getSize()), {});
        else
            callback (false, {}, error);
    };
}

}
