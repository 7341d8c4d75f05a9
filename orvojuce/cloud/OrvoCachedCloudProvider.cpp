#include "orvojuce/cloud/OrvoCachedCloudProvider.h"

#include "orvojuce/cloud/CloudPath.h"
#include "orvojuce/cloud/OrvoLocalStorageProvider.h"

#include <atomic>

namespace orvojuce
{
namespace
{
    /** The one spelling of a path for the cache and the service. A path the service rule
        refuses, or one without pieces, stays as it is, for the cache to refuse. */
    juce::String normalised (const juce::String& path)
    {
        const auto pieces = CloudPath::splitServicePath (path);

        if (! pieces.has_value() || pieces->isEmpty())
            return path;

        return pieces->joinIntoString ("/");
    }

    /** The cached copy counts as current when its file exists and is not older than the
        service's copy. */
    bool isCurrent (const std::shared_ptr<OrvoCloudStorageProvider>& cache, const juce::String& path,
                    const OrvoCloudStorageProvider::FileInfo& info)
    {
        const auto local = std::dynamic_pointer_cast<OrvoLocalStorageProvider> (cache);

        if (local == nullptr)
            return false;

        const auto file = CloudPath::fileBelow (local->getLocalCacheDirectory(), path);
        return file.has_value() && file->exists() && file->getLastModificationTime() >= info.modifiedTime;
    }
}

OrvoCachedCloudProvider::~OrvoCachedCloudProvider()
{
    const juce::ScopedLock lock (syncLock);
    syncThreadRunning = false;
}

void OrvoCachedCloudProvider::setLocalProvider (std::shared_ptr<OrvoCloudStorageProvider> provider)
{
    const juce::ScopedLock lock (syncLock);
    localProvider = std::move (provider);
}

bool OrvoCachedCloudProvider::hasLocalProvider()
{
    return getCache() != nullptr;
}

std::shared_ptr<OrvoCloudStorageProvider> OrvoCachedCloudProvider::getCache()
{
    const juce::ScopedLock lock (syncLock);
    return localProvider;
}

void OrvoCachedCloudProvider::report (SyncStatus status, const juce::String& text)
{
    callIfSet (onSyncStatusChanged, status, text);
}

void OrvoCachedCloudProvider::saveFile (const juce::String& path, const juce::MemoryBlock& data, ResultCallback callback)
{
    const auto cache = getCache();

    if (cache == nullptr)
    {
        uploadToCloud (path, data, std::move (callback));
        return;
    }

    const auto key = normalised (path);
    bool saved = false;
    juce::String message;

    // The local provider answers before it returns.
    cache->saveFile (key, data, [&saved, &message] (bool ok, juce::String text)
    {
        saved = ok;
        message = text;
    });

    if (saved)
        scheduleSync (key);

    callIfSet (callback, saved, message);
}

void OrvoCachedCloudProvider::scheduleSync (const juce::String& path)
{
    const juce::ScopedLock lock (syncLock);
    pendingSyncPaths.addIfNotAlreadyThere (path);

    if (syncThreadRunning)
        return;

    syncThreadRunning = true;

    launchBackground ([provider = shared_from_this(), this]
    {
        runSyncQueue();
    });
}

void OrvoCachedCloudProvider::runSyncQueue()
{
    const juce::ScopedLock lock (syncLock);

    while (syncThreadRunning)
    {
        if (pendingSyncPaths.isEmpty())
        {
            // Reported under the lock: a save now either finds the thread still running
            // (and its path is taken below) or starts a new one after this report.
            syncThreadRunning = false;
            report (SyncStatus::Idle, {});
            return;
        }

        const auto path = pendingSyncPaths[0];
        pendingSyncPaths.remove (0);
        const auto cache = localProvider;

        const juce::ScopedUnlock unlocked (syncLock);
        report (SyncStatus::Syncing, "Uploading " + path);

        juce::MemoryBlock cached;

        if (cache != nullptr)
            cache->loadFile (path, [&cached] (bool ok, juce::MemoryBlock bytes, juce::String)
            {
                if (ok)
                    cached = std::move (bytes);
            });

        if (cached.isEmpty())
        {
            report (SyncStatus::Error, "Sync Error: Could not read from cache for upload.");
            continue;
        }

        uploadToCloud (path, cached, [provider = shared_from_this(), path] (bool ok, juce::String message)
        {
            auto& self = static_cast<OrvoCachedCloudProvider&> (*provider);
            self.report (ok ? SyncStatus::Synced : SyncStatus::Error, ok ? "Synced: " + path : "Sync Error: " + message);
        });
    }
}

void OrvoCachedCloudProvider::loadFile (const juce::String& path, DataCallback callback)
{
    const auto cache = getCache();

    if (cache == nullptr)
    {
        loadFromCloud (path, std::move (callback));
        return;
    }

    const auto key = normalised (path);
    const auto cacheDelivered = std::make_shared<std::atomic<bool>> (false);
    bool hit = false;
    juce::MemoryBlock cached;
    juce::String cacheError;

    cache->loadFile (key, [&] (bool ok, juce::MemoryBlock bytes, juce::String message)
    {
        hit = ok;
        cached = std::move (bytes);
        cacheError = message;
    });

    if (hit)
    {
        cacheDelivered->store (true);
        callIfSet (callback, true, cached, juce::String());
    }

    auto provider = std::static_pointer_cast<OrvoCachedCloudProvider> (shared_from_this());

    describeCloudCopy (key, [provider, cache, key, cacheDelivered, cacheError, callback] (bool found, FileInfo info)
    {
        if (! found)
        {
            if (! cacheDelivered->load())
                callIfSet (callback, false, juce::MemoryBlock(), juce::String ("File not in cache and could not check cloud."));

            return;
        }

        if (isCurrent (cache, key, info))
        {
            // A cache file that is there but could not be delivered (a folder, unreadable).
            if (! cacheDelivered->load())
                callIfSet (callback, false, juce::MemoryBlock(), cacheError);

            return;
        }

        provider->downloadCloudCopy (key, info, [provider, cache, key, cacheDelivered, callback] (bool ok, juce::MemoryBlock bytes,
                                                                                              juce::String message)
        {
            if (ok)
            {
                cache->saveFile (key, bytes, {});
                callIfSet (callback, true, bytes, juce::String());
            }
            else if (! cacheDelivered->load())
            {
                callIfSet (callback, false, juce::MemoryBlock(), message);
            }
        });
    });
}

}
