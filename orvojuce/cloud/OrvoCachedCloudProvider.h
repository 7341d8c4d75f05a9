#pragma once

#include "orvojuce/cloud/OrvoCloudStorageProvider.h"

namespace orvojuce
{

/** A cloud provider with a local cache in front of its service; both cloud providers are
    one, and differ only in the service steps they give it.

    With a cache, a save is written to the cache and answered at once, then uploaded by the
    provider's one sync thread, which reports through onSyncStatusChanged: Syncing when it
    takes a path, Idle when nothing is left, and Synced or Error when an upload answers (the
    thread does not wait for that, so uploads of successive paths may overlap). Paths wait
    in the order of their first save; a path saved again before its upload starts is
    uploaded once, with the newest cached bytes. A failed upload is not retried: the file
    stays in the cache until its next save.

    A load is answered from the cache first, inside the call; the service is then asked for
    its copy's metadata, and a copy newer than the cache file is downloaded, written to the
    cache and handed over a second time. A caller that has the cached bytes hears of no
    cloud failure. Without a cache, saves and loads go straight to the service.

    A path means the same on the service and in the cache: its pieces joined by "/", so a
    leading "/" or doubled slashes change nothing. Every step of a save, load or upload
    holds the provider until it has run.
*/
class OrvoCachedCloudProvider : public OrvoCloudStorageProvider
{
public:
    using FileInfoCallback = std::function<void (bool, FileInfo)>;

    /** Stops the sync thread from taking further paths. */
    ~OrvoCachedCloudProvider() override;

    void saveFile (const juce::String& path, const juce::MemoryBlock& data, ResultCallback callback) final;
    void loadFile (const juce::String& path, DataCallback callback) final;

    /** The cache, always a local provider; the empty pointer removes it. */
    void setLocalProvider (std::shared_ptr<OrvoCloudStorageProvider> provider) final;
    bool hasLocalProvider() final;

    /** The upload step: the whole content to the path, answered on the message thread. */
    virtual void uploadToCloud (const juce::String& path, const juce::MemoryBlock& data, ResultCallback callback) = 0;

protected:
    OrvoCachedCloudProvider() = default;

    /** The metadata step: the service's copy at path, answered on the message thread;
        false when there is none or the service could not be asked. */
    virtual void describeCloudCopy (const juce::String& path, FileInfoCallback callback) = 0;

    /** The download step: the content of the copy that describeCloudCopy found, answered
        on the message thread with the service's own failure text. */
    virtual void downloadCloudCopy (const juce::String& path, const FileInfo& info, DataCallback callback) = 0;

    /** A load without a cache. */
    virtual void loadFromCloud (const juce::String& path, DataCallback callback) = 0;

private:
    std::shared_ptr<OrvoCloudStorageProvider> getCache();

    void scheduleSync (const juce::String& path);
    void runSyncQueue();
    void report (SyncStatus status, const juce::String& text);

    juce::CriticalSection syncLock;
    bool syncThreadRunning = false;
    juce::StringArray pendingSyncPaths;
    std::shared_ptr<OrvoCloudStorageProvider> localProvider;
};

}
