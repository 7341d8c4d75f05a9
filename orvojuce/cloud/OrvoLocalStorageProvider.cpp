#include "orvojuce/cloud/OrvoLocalStorageProvider.h"

#include "app/folders/DataFolders.h"
#include "orvojuce/cloud/CloudPath.h"

namespace orvojuce
{
namespace
{
    const char* const fileNotFound = "File not found.";
    const char* const writeFailed = "Failed to write to local file.";

    juce::String joinFolderAndName (const juce::String& folder, const juce::String& name)
    {
        if (folder.isEmpty())
            return name;

        if (folder.endsWithChar ('/') || folder.endsWithChar ('\\'))
            return folder + name;

        return folder + "/" + name;
    }
}

std::shared_ptr<OrvoLocalStorageProvider> OrvoLocalStorageProvider::create (juce::File rootFolder)
{
    return std::shared_ptr<OrvoLocalStorageProvider> (new OrvoLocalStorageProvider (std::move (rootFolder)));
}

OrvoLocalStorageProvider::OrvoLocalStorageProvider (juce::File root)
    : rootFolder (std::move (root))
{
}

juce::File OrvoLocalStorageProvider::getLocalCacheDirectory() const
{
    if (rootFolder != juce::File())
        return rootFolder;

    // An unknown application-data folder must not turn into a folder below the working
    // directory: the root stays empty and saves fail.
    const auto appData = getAppDataFolder();

    if (appData.getFullPathName().isEmpty())
        return {};

    return appData.getChildFile ("CloudDocLocal");
}

void OrvoLocalStorageProvider::authenticate (ResultCallback callback)
{
    callIfSet (callback, true, juce::String());
}

void OrvoLocalStorageProvider::signOut()
{
}

OrvoCloudStorageProvider::AuthStatus OrvoLocalStorageProvider::getAuthStatus()
{
    return AuthStatus::Authenticated;
}

juce::String OrvoLocalStorageProvider::getProviderName()
{
    return "Local";
}

OrvoCloudStorageProvider::ProviderType OrvoLocalStorageProvider::getProviderType()
{
    return ProviderType::Local;
}

juce::String OrvoLocalStorageProvider::writeFile (const juce::String& path, const juce::MemoryBlock& data) const
{
    const auto root = getLocalCacheDirectory();

    if (root.getFullPathName().isEmpty() || ! root.isDirectory())
    {
        // createDirectory also fails when a regular file stands where the root must be.
        if (root.getFullPathName().isEmpty() || root.createDirectory().failed())
            return "Failed to create local storage directory.";
    }

    const auto file = CloudPath::fileBelow (root, path);

    if (! file.has_value())
        return writeFailed;

    const auto folder = file->getParentDirectory();

    if (! folder.isDirectory() && folder.createDirectory().failed())
        return "Could not create directory: " + folder.getFullPathName();

    // A folder at the path is never removed nor replaced by a save.
    if (file->isDirectory())
        return writeFailed;

    if (data.isEmpty())
        return file->deleteFile() && ! file->exists() ? juce::String() : juce::String (writeFailed);

    // replaceWithData writes a temporary file beside the target and then moves it into
    // place, so a reader never sees half a file and a failed save keeps the old content.
    return file->replaceWithData (data.getData(), data.getSize()) ? juce::String() : juce::String (writeFailed);
}

void OrvoLocalStorageProvider::saveFile (const juce::String& path, const juce::MemoryBlock& data, ResultCallback callback)
{
    const auto error = writeFile (path, data);
    callIfSet (callback, error.isEmpty(), error);
}

bool OrvoLocalStorageProvider::saveFileBlocking (const juce::String& path, const juce::MemoryBlock& data)
{
    return writeFile (path, data).isEmpty();
}

void OrvoLocalStorageProvider::loadFile (const juce::String& path, DataCallback callback)
{
    const auto file = CloudPath::fileBelow (getLocalCacheDirectory(), path);

    if (! file.has_value() || ! file->existsAsFile())
    {
        callIfSet (callback, false, juce::MemoryBlock(), juce::String (fileNotFound));
        return;
    }

    juce::MemoryBlock data;

    if (! file->loadFileAsData (data))
    {
        callIfSet (callback, false, juce::MemoryBlock(), juce::String ("Failed to read from local file."));
        return;
    }

    callIfSet (callback, true, std::move (data), juce::String());
}

void OrvoLocalStorageProvider::listFiles (const juce::String&, ListCallback callback)
{
    callIfSet (callback, false, juce::Array<FileInfo>(), juce::String (notImplementedText));
}

void OrvoLocalStorageProvider::uploadFile (const juce::String& fileName, const juce::MemoryBlock& data,
                                           const juce::String& parentFolderId, ResultCallback callback)
{
    saveFile (joinFolderAndName (parentFolderId, fileName), data, std::move (callback));
}

void OrvoLocalStorageProvider::downloadFile (const juce::String& fileId, DataCallback callback)
{
    loadFile (fileId, std::move (callback));
}

void OrvoLocalStorageProvider::deleteFile (const juce::String&, ResultCallback callback)
{
    callIfSet (callback, false, juce::String (notImplementedText));
}

void OrvoLocalStorageProvider::createFolder (const juce::String&, const juce::String&, ResultCallback callback)
{
    callIfSet (callback, false, juce::String (notImplementedText));
}

void OrvoLocalStorageProvider::setLocalProvider (std::shared_ptr<OrvoCloudStorageProvider>)
{
}

bool OrvoLocalStorageProvider::hasLocalProvider()
{
    return false;
}

}
