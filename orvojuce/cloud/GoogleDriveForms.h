#pragma once

#include "orvojuce/cloud/OrvoCloudStorageProvider.h"

#include <optional>

namespace orvojuce
{

/** The texts the Drive v3 API is sent and the readers of its answers: search expressions,
    request paths, folder and file metadata, the multipart upload body and file listings.

    Every id and name enters a search expression as a quoted literal with "\" and "'"
    escaped, and the whole expression is percent-escaped, so no name can change what a search
    matches; an id enters a request path as one escaped segment.
*/
struct GoogleDriveForms
{
    using FileInfo = OrvoCloudStorageProvider::FileInfo;

    static constexpr const char* folderMimeType = "application/vnd.google-apps.folder";
    static constexpr const char* rootId = "root";

    static constexpr const char* filesPath = "/drive/v3/files";
    static constexpr const char* uploadPath = "/upload/drive/v3/files";

    static constexpr const char* idSelector = "files(id)";
    static constexpr const char* listingSelector = "files(id,name,mimeType,modifiedTime,size)";

    /** text as a single-quoted literal of the search language. */
    static juce::String literal (const juce::String& text);

    /** Folders named name directly in parentId, not trashed. */
    static juce::String folderExpression (const juce::String& parentId, const juce::String& name);

    /** Items other than folders named name directly in parentId, not trashed. */
    static juce::String fileExpression (const juce::String& parentId, const juce::String& name);

    /** Everything directly in folderId, not trashed. */
    static juce::String listingExpression (const juce::String& folderId);

    /** The path and query of a search: filesPath, "?q=", the escaped expression, "&fields=". */
    static juce::String searchTarget (const juce::String& expression, const juce::String& selector);

    /** "/" and the id as one escaped path segment; nothing for an id that cannot be one
        (empty, "." or "..", which the transport would fold into the path above). */
    static std::optional<juce::String> idSegment (const juce::String& fileId);

    /** Extra header fields holding only "Content-Type". */
    static juce::StringPairArray contentType (const juce::String& type);

    /** {"name", "mimeType" folder, "parents" [parentId]} in the default layout. */
    static juce::String folderMetadata (const juce::String& name, const juce::String& parentId);

    /** {"name", "parents" [parentId] unless it is empty} in the default layout. */
    static juce::String fileMetadata (const juce::String& name, const juce::String& parentId);

    /** A fresh boundary: "---orvojuce-boundary-" and a random 64-bit value in hexadecimal,
        drawn from a generator of the calling thread's own. */
    static juce::String makeBoundary();

    /** The multipart/related body of a new file: the metadata part, then the data part. */
    static juce::MemoryBlock multipartBody (const juce::String& boundary, const juce::String& metadata,
                                            const juce::MemoryBlock& data);

    /** The entries of a listing answer, in its order (elements that are not objects are
        skipped); nothing when it is not an object with a "files" array. */
    static std::optional<juce::Array<FileInfo>> parseFileList (const juce::String& answerText);

    /** The id of the first entry of a search answer, or the empty text. */
    static juce::String firstFileId (const juce::var& answer);

    /** An answer that cannot be a search result: not an object, or an error document. */
    static bool isFailedSearch (const juce::var& answer);

    /** A create or update answer: an object that names the item's "id". */
    static bool isItemResource (const juce::String& answerText);

    /** The "id" of a folder-creation answer, or the empty text. */
    static juce::String createdId (const juce::String& answerText);

    /** One item's metadata as JSON text (id, name, mimeType, modifiedTime as local time
        with its offset and milliseconds, size), and back; nothing when the text is not an
        object. */
    static juce::String metadataText (const FileInfo& info);
    static std::optional<FileInfo> metadataFromText (const juce::String& text);
};

}
