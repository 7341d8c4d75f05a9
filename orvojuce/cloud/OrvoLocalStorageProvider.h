#pragma once

#include "orvojuce/cloud/OrvoCloudStorageProvider.h"

namespace orvojuce
{

/** A provider on a folder of the local disk: the storage when no cloud service is
    chosen, and the cache in front of the cloud providers.

    One plain file per path, the caller's bytes unchanged. Every operation finishes, and
    calls its callback on the caller's thread, before it returns. Paths follow CloudPath:
    nothing outside the root is ever read or written.
*/
class OrvoLocalStorageProvider : public OrvoCloudStorageProvider
{
public:
    /** A provider on rootFolder; the empty file selects the default root. */
    static std::shared_ptr<OrvoLocalStorageProvider> create (juce::File rootFolder = {});

    /** rootFolder when set; otherwise "CloudDocLocal" in the application-data folder, or
        the empty file when that folder is unknown (then every save fails). */
    juce::File getLocalCacheDirectory() const;

    void authenticate (ResultCallback callback) override;
    void signOut() override;
    AuthStatus getAuthStatus() override;
    juce::String getProviderName() override;
    ProviderType getProviderType() override;

    void saveFile (const juce::String& path, const juce::MemoryBlock& data, ResultCallback callback) override;
    bool saveFileBlocking (const juce::String& path, const juce::MemoryBlock& data) override;
    void loadFile (const juce::String& path, DataCallback callback) override;

    void listFiles (const juce::String& folderId, ListCallback callback) override;
    void uploadFile (const juce::String& fileName, const juce::MemoryBlock& data,
                     const juce::String& parentFolderId, ResultCallback callback) override;
    void downloadFile (const juce::String& fileId, DataCallback callback) override;
    void deleteFile (const juce::String& fileId, ResultCallback callback) override;
    void createFolder (const juce::String& folderName, const juce::String& parentFolderId,
                       ResultCallback callback) override;

    void setLocalProvider (std::shared_ptr<OrvoCloudStorageProvider> provider) override;
    bool hasLocalProvider() override;

private:
    explicit OrvoLocalStorageProvider (juce::File rootFolder);

    /** The empty text on success, else the failure text of a save. */
    juce::String writeFile (const juce::String& path, const juce::MemoryBlock& data) const;

    juce::File rootFolder;
};

}
