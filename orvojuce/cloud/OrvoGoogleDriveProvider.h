#pragma once

#include "orvojuce/cloud/CloudCredentials.h"
#include "orvojuce/cloud/CloudEndpoints.h"
#include "orvojuce/cloud/CloudTokenState.h"
#include "orvojuce/cloud/OrvoCachedCloudProvider.h"

namespace orvojuce
{

/** The Google Drive provider: renews its OAuth tokens with the refresh-token grant, sends
    authorised Drive v3 requests, and maps slash paths onto Drive's folder ids by listing one
    folder per path piece (the Drive root is the folder id "root").

    The first sign-in is the device flow of the sign-in panel, whose tokens come in through
    setTokens. Tokens are kept in the token store (google_drive_tokens.json) and read back at
    creation. The client secret and the tokens are sent only to the configured OAuth and
    Drive hosts (redirects only to the same scheme, host and port) and never logged or shown.

    Every request, refresh and download runs on a thread of its own that keeps the provider
    alive; answers reach their callbacks on the message thread. Nothing is retried, and a
    Drive 401 is delivered as it is: only a token that counts as expired here is renewed.
*/
class OrvoGoogleDriveProvider : public OrvoCachedCloudProvider
{
public:
    using FolderCallback = std::function<void (bool, juce::String folderId, juce::String error)>;

    /** A provider with the Google client registration of credentials, talking to the
        services of endpoints. */
    static std::shared_ptr<OrvoGoogleDriveProvider> create (const CloudCredentials& credentials,
                                                            const CloudEndpoints& endpoints);

    ~OrvoGoogleDriveProvider() override;

    void authenticate (ResultCallback callback) override;
    void signOut() override;
    AuthStatus getAuthStatus() override;
    juce::String getProviderName() override;
    ProviderType getProviderType() override;

    /** Folder lookups, folder creations, the file lookup and its update or creation, one
        after another on the caller's thread; false without a valid token (no refresh). */
    bool saveFileBlocking (const juce::String& path, const juce::MemoryBlock& data) override;

    void listFiles (const juce::String& folderId, ListCallback callback) override;

    /** With the parent "path", fileName is a slash path whose folders are found or made
        first; any other parent is a folder id (empty means the root). */
    void uploadFile (const juce::String& fileName, const juce::MemoryBlock& data,
                     const juce::String& parentFolderId, ResultCallback callback) override;
    void downloadFile (const juce::String& fileId, DataCallback callback) override;
    void deleteFile (const juce::String& fileId, ResultCallback callback) override;
    void createFolder (const juce::String& folderName, const juce::String& parentFolderId,
                       ResultCallback callback) override;

    /** Holds an access token that has not expired. */
    bool isTokenValid();

    /** The tokens of a device-flow sign-in: the access token counts as valid for a fixed
        lifetime, an empty refresh token keeps the held one; status Authenticated, saved.
        False (nothing changed) for an empty token or one with control characters. */
    bool setTokens (const juce::String& accessToken, const juce::String& refreshToken);

    juce::File getTokenFilePath() const;

    /** One authorised Drive request on a thread of its own, answered on the message thread
        with (true, the answer's body) whatever its status, or (false, the failure text).
        An expired or missing access token is renewed once first. The body goes only with
        "POST" and "PATCH"; the bearer replaces any "Authorization" the headers hold. */
    void makeApiRequest (const juce::String& url, const juce::String& method, const juce::StringPairArray& headers,
                         const juce::MemoryBlock& body, ResultCallback callback);

    /** The same with the UTF-8 bytes of a text body; an empty text sends no body. */
    void makeApiRequest (const juce::String& url, const juce::String& method, const juce::StringPairArray& headers,
                         const juce::String& body, ResultCallback callback);

    /** The request on the caller's thread, without renewing the token: the parsed answer
        and its status; status 401 and nothing sent without a valid token, status 0 without
        an answer (the value then holds the failure text). */
    juce::var makeApiRequestBlocking (const juce::String& url, const juce::String& method,
                                      const juce::StringPairArray& headers, const juce::MemoryBlock& body,
                                      int& statusCode);

    /** Walks parts from parentFolderId, one listing per part, and answers once: with the
        content of the file the last part names, or with its metadata as JSON text in the
        text argument when metadataOnly is set. */
    void resolvePath (const juce::StringArray& parts, const juce::String& parentFolderId, int index,
                      DataCallback callback, bool metadataOnly);

    /** The metadata of the file at path; false with a default FileInfo when there is none. */
    void getFileInfo (const juce::String& path, FileInfoCallback callback);

    /** The path upload that saves use: uploadFile with the parent "path". */
    void uploadToCloud (const juce::String& path, const juce::MemoryBlock& data, ResultCallback callback) override;

protected:
    void describeCloudCopy (const juce::String& path, FileInfoCallback callback) override;

    /** The path walk in download mode, as a load without a cache. */
    void downloadCloudCopy (const juce::String& path, const FileInfo& info, DataCallback callback) override;

    /** The path walk in download mode; "Invalid file path" for a path without pieces. */
    void loadFromCloud (const juce::String& path, DataCallback callback) override;

private:
    OrvoGoogleDriveProvider (const CloudCredentials& credentials, const CloudEndpoints& endpoints);

    std::shared_ptr<OrvoGoogleDriveProvider> self();

    /** The Drive base followed by target, or the empty text when the base is unusable. */
    juce::String driveUrl (const juce::String& target) const;

    /** The empty text when url may carry the bearer (it lies on the configured Drive
        base), else why it may not. */
    juce::String refusalOf (const juce::String& url) const;

    void refreshAccessToken (std::function<void (bool)> callback);
    void postRefreshRequest (std::function<void (bool)> callback);
    void handleTokenResponse (const juce::String& responseText, ResultCallback callback);

    void performApiRequest (const juce::String& url, const juce::String& method, const juce::StringPairArray& headers,
                            const juce::MemoryBlock& body, ResultCallback callback);

    void findOrCreateFolder (const juce::StringArray& folderNames, const juce::String& parentId, int index,
                             FolderCallback callback);
    void uploadOrUpdate (const juce::String& fileName, const juce::MemoryBlock& data, const juce::String& parentId,
                         ResultCallback callback);
    void createFileMultipart (const juce::String& fileName, const juce::MemoryBlock& data, const juce::String& parentId,
                              ResultCallback callback);
    void updateFileContent (const juce::String& fileId, const juce::MemoryBlock& data, ResultCallback callback);
    void startDownload (const juce::String& url, DataCallback callback);
    void performDownload (const juce::String& url, DataCallback callback);

    struct PathStep
    {
        DataCallback callback;
        juce::String partName;
        bool lastPart = false;
        bool metadataOnly = false;
        juce::StringArray parts;
        int index = 0;
    };

    void handlePathListing (const PathStep& step, bool success, const juce::Array<FileInfo>& entries,
                            const juce::String& error);

    /** The blocking save's search in parentId; the first id found, or nothing on a failed
        answer. */
    std::optional<juce::String> findBlocking (const juce::String& expression);

    const juce::String clientId;
    const juce::String clientSecret;
    const CloudEndpoints endpoints;
    CloudTokenState tokens;
};

}
