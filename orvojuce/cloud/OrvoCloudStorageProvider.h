#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace orvojuce
{

/** A storage back end that keeps byte blocks under "/"-separated paths relative to its
    own root, signs in to its service and reports background uploads.

    Providers exist only inside a std::shared_ptr: each implementation hides its
    constructors behind a static create(), so the shared_from_this() of work that
    outlives a call can never throw.

    The owner calls the operations on the message thread. Every callback takes the
    success flag first and a text last (the error text on failure); an empty callback is
    never called, and the operation still does its work.
*/
class OrvoCloudStorageProvider : public std::enable_shared_from_this<OrvoCloudStorageProvider>
{
public:
    enum class AuthStatus : int
    {
        NotAuthenticated = 0,
        Authenticating = 1,
        Authenticated = 2,
        Error = 3
    };

    /** Reported with a text: empty for Idle, "Uploading " or "Synced: " with the path,
        "Sync Error: " with the reason. */
    enum class SyncStatus : int
    {
        Idle = 0,
        Syncing = 1,
        Synced = 2,
        Error = 3
    };

    /** Value 1 belongs to no provider. */
    enum class ProviderType : int
    {
        Local = 0,
        GoogleDrive = 2,
        OneDrive = 3
    };

    /** One entry of a folder listing or one item's metadata. */
    struct FileInfo
    {
        juce::String name;
        juce::String id;
        juce::String mimeType;
        juce::Time modifiedTime;
        juce::int64 size = 0;
        bool isFolder = false;
    };

    using ResultCallback = std::function<void (bool, juce::String)>;
    using DataCallback = std::function<void (bool, juce::MemoryBlock, juce::String)>;
    using ListCallback = std::function<void (bool, juce::Array<FileInfo>, juce::String)>;

    /** The text every unsupported operation answers with. */
    static constexpr const char* notImplementedText = "Not implemented";

    virtual ~OrvoCloudStorageProvider() = default;

    virtual void authenticate (ResultCallback callback) = 0;
    virtual void signOut() = 0;
    virtual AuthStatus getAuthStatus() = 0;
    virtual juce::String getProviderName() = 0;
    virtual ProviderType getProviderType() = 0;

    virtual void saveFile (const juce::String& path, const juce::MemoryBlock& data, ResultCallback callback) = 0;
    virtual bool saveFileBlocking (const juce::String& path, const juce::MemoryBlock& data) = 0;
    virtual void loadFile (const juce::String& path, DataCallback callback) = 0;

    virtual void listFiles (const juce::String& folderId, ListCallback callback) = 0;
    virtual void uploadFile (const juce::String& fileName, const juce::MemoryBlock& data,
                             const juce::String& parentFolderId, ResultCallback callback) = 0;
    virtual void downloadFile (const juce::String& fileId, DataCallback callback) = 0;
    virtual void deleteFile (const juce::String& fileId, ResultCallback callback) = 0;
    virtual void createFolder (const juce::String& folderName, const juce::String& parentFolderId,
                               ResultCallback callback) = 0;

    virtual void setLocalProvider (std::shared_ptr<OrvoCloudStorageProvider> provider) = 0;
    virtual bool hasLocalProvider() = 0;

    /** Reports of the background upload; assigned by the owner, empty at creation. It is
        called from the upload thread as well as from the message thread. */
    std::function<void (SyncStatus, const juce::String&)> onSyncStatusChanged;

protected:
    OrvoCloudStorageProvider() = default;

    template <typename Callback, typename... Args>
    static void callIfSet (const Callback& callback, Args&&... args)
    {
        if (callback)
            callback (std::forward<Args> (args)...);
    }

    /** Hands the answer of background work to the message thread: the posted call owns a
        copy of the callback and of each value. Nothing is posted for an empty callback. */
    template <typename Callback, typename... Values>
    static void postIfSet (Callback callback, Values... values)
    {
        if (callback)
            juce::MessageManager::callAsync ([callback = std::move (callback), values...] { callback (values...); });
    }

    /** Runs work on a short-lived thread of its own. Not juce::Thread::launch: in JUCE 7.0.5
        a launched thread that ends at once deletes itself while its launcher still holds the
        thread's start lock, and the launcher then unlocks a destroyed mutex. */
    static void launchBackground (std::function<void()> work)
    {
        std::thread (std::move (work)).detach();
    }

    OrvoCloudStorageProvider (const OrvoCloudStorageProvider&) = delete;
    OrvoCloudStorageProvider& operator= (const OrvoCloudStorageProvider&) = delete;
};

}
