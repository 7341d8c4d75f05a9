// Slash paths on Drive, which knows items only by id: one folder listing per path piece from
// the root, and the blocking save that finds or makes each folder on the caller's thread.

#include "orvojuce/cloud/OrvoGoogleDriveProvider.h"

#include "orvojuce/cloud/CloudPath.h"
#include "orvojuce/cloud/GoogleDriveForms.h"

namespace orvojuce
{
namespace
{
    using Forms = GoogleDriveForms;

    bool isSuccess (int statusCode)
    {
        return statusCode >= 200 && statusCode <= 299;
    }

    juce::MemoryBlock bytesOf (const juce::String& text)
    {
        juce::MemoryBlock bytes;
        bytes.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
        return bytes;
    }
}

void OrvoGoogleDriveProvider::resolvePath (const juce::StringArray& parts, const juce::String& parentFolderId, int index,
                                           DataCallback callback, bool metadataOnly)
{
    if (index < 0 || index >= parts.size())
    {
        postIfSet (std::move (callback), false, juce::MemoryBlock(), juce::String ("Invalid path index."));
        return;
    }

    PathStep step;
    step.callback = std::move (callback);
    step.partName = parts[index];
    step.lastPart = index == parts.size() - 1;
    step.metadataOnly = metadataOnly;
    step.parts = parts;
    step.index = index;

    listFiles (parentFolderId, [provider = self(), step] (bool ok, juce::Array<FileInfo> entries, juce::String error)
    {
        provider->handlePathListing (step, ok, entries, error);
    });
}

void OrvoGoogleDriveProvider::handlePathListing (const PathStep& step, bool success, const juce::Array<FileInfo>& entries,
                                                 const juce::String& error)
{
    if (! success)
    {
        callIfSet (step.callback, false, juce::MemoryBlock(), "Failed to list files: " + error);
        return;
    }

    // The first entry of that exact name that fits the level decides: a file at the last
    // piece, a folder before it.
    for (const auto& entry : entries)
    {
        if (entry.name != step.partName || entry.isFolder == step.lastPart)
            continue;

        if (! step.lastPart)
            resolvePath (step.parts, entry.id, step.index + 1, step.callback, step.metadataOnly);
        else if (step.metadataOnly)
            callIfSet (step.callback, true, juce::MemoryBlock(), Forms::metadataText (entry));
        else
            downloadFile (entry.id, step.callback);

        return;
    }

    callIfSet (step.callback, false, juce::MemoryBlock(), "File or folder not found: " + step.partName);
}

void OrvoGoogleDriveProvider::getFileInfo (const juce::String& path, FileInfoCallback callback)
{
    const auto parts = CloudPath::splitServicePath (path);

    if (! parts.has_value() || parts->isEmpty())
    {
        postIfSet (std::move (callback), false, FileInfo());
        return;
    }

    resolvePath (*parts, Forms::rootId, 0, [callback = std::move (callback)] (bool ok, juce::MemoryBlock, juce::String text)
    {
        const auto info = ok ? Forms::metadataFromText (text) : std::nullopt;
        callIfSet (callback, info.has_value(), info.value_or (FileInfo()));
    }, true);
}

void OrvoGoogleDriveProvider::uploadToCloud (const juce::String& path, const juce::MemoryBlock& data, ResultCallback callback)
{
    uploadFile (path, data, "path", [callback = std::move (callback)] (bool ok, juce::String message)
    {
        callIfSet (callback, ok, message);
    });
}

std::optional<juce::String> OrvoGoogleDriveProvider::findBlocking (const juce::String& expression)
{
    int status = 0;
    const auto answer = makeApiRequestBlocking (driveUrl (Forms::searchTarget (expression, Forms::idSelector)), "GET", {}, {}, status);

    if (! isSuccess (status))
        return std::nullopt;

    return Forms::firstFileId (answer);
}

bool OrvoGoogleDriveProvider::saveFileBlocking (const juce::String& path, const juce::MemoryBlock& data)
{
    if (! tokens.isTokenValid())
        return false;

    auto parts = CloudPath::splitServicePath (path);

    if (! parts.has_value() || parts->isEmpty())
        return false;

    const auto fileName = (*parts)[parts->size() - 1];
    parts->remove (parts->size() - 1);
    juce::String parent (Forms::rootId);

    for (const auto& folderName : *parts)
    {
        const auto existing = findBlocking (Forms::folderExpression (parent, folderName));

        if (! existing.has_value())
            return false;

        if (existing->isNotEmpty())
        {
            parent = *existing;
            continue;
        }

        int status = 0;
        const auto created = makeApiRequestBlocking (driveUrl (Forms::filesPath), "POST", Forms::contentType ("application/json"),
                                                     bytesOf (Forms::folderMetadata (folderName, parent)), status);

        if (! isSuccess (status) || created.getDynamicObject() == nullptr)
            return false;

        parent = created["id"].toString();
    }

    const auto existing = findBlocking (Forms::fileExpression (parent, fileName));

    if (! existing.has_value())
        return false;

    int status = 0;

    if (existing->isNotEmpty())
    {
        const auto segment = Forms::idSegment (*existing);

        if (! segment.has_value())
            return false;

        makeApiRequestBlocking (driveUrl (Forms::uploadPath + *segment + "?uploadType=media"), "PATCH",
                                Forms::contentType ("application/octet-stream"), data, status);
    }
    else
    {
        const auto boundary = Forms::makeBoundary();
        makeApiRequestBlocking (driveUrl (Forms::uploadPath + juce::String ("?uploadType=multipart")), "POST",
                                Forms::contentType ("multipart/related; boundary=" + boundary),
                                Forms::multipartBody (boundary, Forms::fileMetadata (fileName, parent), data), status);
    }

    return isSuccess (status);
}

}
