// The Drive file operations: each is a chain of single requests, every step started from the
// answer of the one before, each step's continuation keeping the provider alive.

#include "orvojuce/cloud/OrvoGoogleDriveProvider.h"

#include "orvojuce/cloud/CloudPath.h"
#include "orvojuce/cloud/GoogleDriveForms.h"

namespace orvojuce
{
namespace
{
    using Forms = GoogleDriveForms;

    const char* const pathMarker = "path";

    juce::String orRoot (const juce::String& folderId)
    {
        return folderId.isEmpty() ? juce::String (Forms::rootId) : folderId;
    }

    /** Success exactly for an answer that is the item's resource. */
    void reportUpload (const OrvoCloudStorageProvider::ResultCallback& callback, bool ok, const juce::String& text,
                       const char* successText, const char* failurePrefix)
    {
        if (! callback)
            return;

        if (ok && Forms::isItemResource (text))
            callback (true, successText);
        else
            callback (false, failurePrefix + text);
    }
}

void OrvoGoogleDriveProvider::listFiles (const juce::String& folderId, ListCallback callback)
{
    const auto url = driveUrl (Forms::searchTarget (Forms::listingExpression (orRoot (folderId)), Forms::listingSelector));

    makeApiRequest (url, "GET", {}, juce::String(), [callback = std::move (callback)] (bool ok, juce::String text)
    {
        if (! ok)
        {
            callIfSet (callback, false, juce::Array<FileInfo>(), "API request to list files failed: " + text);
            return;
        }

        if (const auto files = Forms::parseFileList (text))
            callIfSet (callback, true, *files, juce::String());
        else
            callIfSet (callback, false, juce::Array<FileInfo>(), juce::String ("Failed to parse list files response."));
    });
}

void OrvoGoogleDriveProvider::uploadFile (const juce::String& fileName, const juce::MemoryBlock& data,
                                          const juce::String& parentFolderId, ResultCallback callback)
{
    if (parentFolderId != pathMarker)
    {
        uploadOrUpdate (fileName, data, parentFolderId, std::move (callback));
        return;
    }

    auto parts = CloudPath::splitServicePath (fileName);

    if (! parts.has_value())
    {
        postIfSet (std::move (callback), false, juce::String ("Invalid file path"));
        return;
    }

    if (parts->size() < 2)
    {
        uploadOrUpdate (parts->isEmpty() ? fileName : (*parts)[0], data, Forms::rootId, std::move (callback));
        return;
    }

    const auto name = (*parts)[parts->size() - 1];
    parts->remove (parts->size() - 1);

    findOrCreateFolder (*parts, Forms::rootId, 0,
                        [provider = self(), name, data, callback = std::move (callback)] (bool ok, juce::String folderId, juce::String error)
    {
        if (ok)
            provider->uploadOrUpdate (name, data, folderId, callback);
        else
            postIfSet (callback, false, "Failed to create folder path: " + error);
    });
}

void OrvoGoogleDriveProvider::downloadFile (const juce::String& fileId, DataCallback callback)
{
    const auto segment = Forms::idSegment (fileId);
    const auto url = segment.has_value() ? driveUrl (Forms::filesPath + *segment + "?alt=media") : juce::String();

    if (tokens.isTokenValid())
    {
        startDownload (url, std::move (callback));
        return;
    }

    refreshAccessToken ([provider = self(), url, callback = std::move (callback)] (bool refreshed)
    {
        if (refreshed)
            provider->startDownload (url, callback);
        else
            postIfSet (callback, false, juce::MemoryBlock(), juce::String ("Authentication required."));
    });
}

void OrvoGoogleDriveProvider::deleteFile (const juce::String& fileId, ResultCallback callback)
{
    const auto segment = Forms::idSegment (fileId);
    const auto url = segment.has_value() ? driveUrl (Forms::filesPath + *segment) : juce::String();

    // The service answers a deletion with no content; anything else is a failure.
    makeApiRequest (url, "DELETE", {}, juce::String(), [callback = std::move (callback)] (bool ok, juce::String text)
    {
        if (ok && text.isEmpty())
            callIfSet (callback, true, juce::String ("File deleted."));
        else
            callIfSet (callback, false, "Delete failed: " + text);
    });
}

void OrvoGoogleDriveProvider::createFolder (const juce::String& folderName, const juce::String& parentFolderId,
                                            ResultCallback callback)
{
    findOrCreateFolder ({ folderName }, orRoot (parentFolderId), 0,
                        [callback = std::move (callback)] (bool ok, juce::String, juce::String error)
    {
        callIfSet (callback, ok, ok ? juce::String() : error);
    });
}

void OrvoGoogleDriveProvider::findOrCreateFolder (const juce::StringArray& folderNames, const juce::String& parentId,
                                                  int index, FolderCallback callback)
{
    if (index >= folderNames.size())
    {
        postIfSet (std::move (callback), true, parentId, juce::String());
        return;
    }

    const auto name = folderNames[index];
    const auto lookup = driveUrl (Forms::searchTarget (Forms::folderExpression (parentId, name), Forms::idSelector));

    makeApiRequest (lookup, "GET", {}, juce::String(),
                    [provider = self(), folderNames, parentId, index, name, callback = std::move (callback)] (bool ok, juce::String text)
    {
        const auto answer = juce::JSON::parse (text);

        // An error document is no proof that the folder is missing: creating it could make a duplicate.
        if (! ok || Forms::isFailedSearch (answer))
        {
            callIfSet (callback, false, juce::String(), juce::String ("API connection failed while checking for folder."));
            return;
        }

        const auto existing = Forms::firstFileId (answer);

        if (existing.isNotEmpty())
        {
            provider->findOrCreateFolder (folderNames, existing, index + 1, callback);
            return;
        }

        provider->makeApiRequest (provider->driveUrl (Forms::filesPath), "POST", Forms::contentType ("application/json"),
                                  Forms::folderMetadata (name, parentId),
                                  [provider, folderNames, index, callback] (bool created, juce::String answerText)
        {
            if (! created)
            {
                callIfSet (callback, false, juce::String(), "Failed to create folder: " + answerText);
                return;
            }

            const auto folderId = Forms::createdId (answerText);

            if (folderId.isEmpty())
                callIfSet (callback, false, juce::String(), juce::String ("Failed to parse created folder ID."));
            else
                provider->findOrCreateFolder (folderNames, folderId, index + 1, callback);
        });
    });
}

void OrvoGoogleDriveProvider::uploadOrUpdate (const juce::String& fileName, const juce::MemoryBlock& data,
                                              const juce::String& parentId, ResultCallback callback)
{
    const auto parent = orRoot (parentId);
    const auto lookup = driveUrl (Forms::searchTarget (Forms::fileExpression (parent, fileName), Forms::idSelector));

    makeApiRequest (lookup, "GET", {}, juce::String(),
                    [provider = self(), fileName, data, parent, callback = std::move (callback)] (bool ok, juce::String text)
    {
        const auto answer = juce::JSON::parse (text);

        // An error document is no proof that the file is missing: creating it could make a duplicate.
        if (! ok || Forms::isFailedSearch (answer))
        {
            callIfSet (callback, false, juce::String ("API connection failed while checking for existing file."));
            return;
        }

        const auto existing = Forms::firstFileId (answer);

        if (existing.isNotEmpty())
            provider->updateFileContent (existing, data, callback);
        else
            provider->createFileMultipart (fileName, data, parent, callback);
    });
}

void OrvoGoogleDriveProvider::updateFileContent (const juce::String& fileId, const juce::MemoryBlock& data,
                                                 ResultCallback callback)
{
    const auto segment = Forms::idSegment (fileId);
    const auto url = segment.has_value() ? driveUrl (Forms::uploadPath + *segment + "?uploadType=media") : juce::String();

    makeApiRequest (url, "PATCH", Forms::contentType ("application/octet-stream"), data,
                    [callback = std::move (callback)] (bool ok, juce::String text)
    {
        reportUpload (callback, ok, text, "File updated successfully", "Update failed: ");
    });
}

void OrvoGoogleDriveProvider::createFileMultipart (const juce::String& fileName, const juce::MemoryBlock& data,
                                                   const juce::String& parentId, ResultCallback callback)
{
    const auto boundary = Forms::makeBoundary();
    const auto body = Forms::multipartBody (boundary, Forms::fileMetadata (fileName, parentId), data);

    makeApiRequest (driveUrl (Forms::uploadPath + juce::String ("?uploadType=multipart")), "POST",
                    Forms::contentType ("multipart/related; boundary=" + boundary), body,
                    [callback = std::move (callback)] (bool ok, juce::String text)
    {
        reportUpload (callback, ok, text, "File uploaded successfully", "Upload failed: ");
    });
}

}
