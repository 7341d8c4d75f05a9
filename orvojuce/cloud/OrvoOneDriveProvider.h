#pragma once

#include "orvojuce/cloud/CloudCredentials.h"
#include "orvojuce/cloud/CloudEndpoints.h"
#include "orvojuce/cloud/CloudTokenState.h"
#include "orvojuce/cloud/OrvoCachedCloudProvider.h"

#include <optional>

namespace orvojuce
{

/** The OneDrive provider: drive items addressed by path on Graph v1.0, signed in with the
    identity platform's tokens and renewed with the refresh-token grant.

    The first sign-in is the device flow of the sign-in panel, whose tokens come in through
    setTokens. Tokens are kept in the token store (onedrive_tokens.json) and read back at
    creation. The bearer goes only to the configured Graph base (redirects only to the same
    scheme, host and port); download addresses, which authorise themselves, are fetched
    without it and only over https or on a loopback host.

    Requests and refreshes run on threads of their own that hold the provider only while
    they run; their answers reach the callbacks on the message thread, and are dropped when
    the provider has gone meanwhile. A Graph 401 is delivered as it is: only a token that
    counts as expired here is renewed, once per request.
*/
class OrvoOneDriveProvider : public OrvoCachedCloudProvider
{
public:
    /** ok (a 2xx answer), the status (0 without an answer) and the parsed answer, or the
        failure text as a string. */
    using ApiCallback = std::function<void (bool ok, int status, juce::var json)>;
    using MetadataCallback = FileInfoCallback;

    /** A provider with the OneDrive client registration of credentials, talking to the
        services of endpoints. */
    static std::shared_ptr<OrvoOneDriveProvider> create (const CloudCredentials& credentials,
                                                         const CloudEndpoints& endpoints);

    ~OrvoOneDriveProvider() override;

    void authenticate (ResultCallback callback) override;
    void signOut() override;
    AuthStatus getAuthStatus() override;
    juce::String getProviderName() override;
    ProviderType getProviderType() override;

    /** One PUT of the whole content on the caller's thread; false without a valid token
        (no refresh is tried), for a refused path or for an answer outside 200 to 299. */
    bool saveFileBlocking (const juce::String& path, const juce::MemoryBlock& data) override;

    /** The five operations below are not offered: each answers "Not implemented" on a later
        turn of the message loop. */
    void listFiles (const juce::String& folderId, ListCallback callback) override;
    void uploadFile (const juce::String& fileName, const juce::MemoryBlock& data,
                     const juce::String& parentFolderId, ResultCallback callback) override;
    void downloadFile (const juce::String& fileId, DataCallback callback) override;
    void deleteFile (const juce::String& fileId, ResultCallback callback) override;
    void createFolder (const juce::String& folderName, const juce::String& parentFolderId,
                       ResultCallback callback) override;

    /** An access token is held and the current time is strictly before its expiry. */
    bool isTokenValid();

    /** The tokens of a sign-in or a refresh: valid for 3,500,000 ms from now whatever the
        service announced, an empty refresh token keeps the held one; status Authenticated,
        saved to the token store. False (nothing changed) for a token holding control
        characters. */
    bool setTokens (const juce::String& accessToken, const juce::String& refreshToken);

    juce::File getTokenFilePath() const;

    /** The refresh-token grant on a thread of its own; the answer comes on the message
        thread ((true, "") once the new tokens are set). */
    void refreshAccessToken (ResultCallback callback);

    /** One authorised Graph request on a thread of its own. An expired or missing access
        token is renewed first, once; a failed renewal answers (false, 401, its message).
        The body goes only with "PUT", "POST" and "PATCH" (exact spelling) and only when
        not empty; the bearer replaces any "Authorization" the headers hold. */
    void makeApiRequest (const juce::String& url, const juce::String& method, const juce::StringPairArray& headers,
                         const juce::MemoryBlock& body, ApiCallback callback);

    /** The path as Graph addresses it: the pieces of the service path rule, each escaped
        and joined with "/", no slash at either end; nothing for a path the rule refuses
        ("." or ".." pieces). A path of slashes and blanks only gives the empty text. */
    static std::optional<juce::String> encodePath (const juce::String& path);

    /** The item at path; (false, an empty FileInfo) for a missing item, a failed request or
        renewal, a refused path and an answer that is not a JSON object alike. The FileInfo's
        id is the item's download address. */
    void getItemMetadata (const juce::String& path, MetadataCallback callback);

    /** One PUT of the whole content to the path, answered one turn after the request's
        answer: (true, "Upload successful") or (false, the status and the service's answer). */
    void uploadToCloud (const juce::String& path, const juce::MemoryBlock& data, ResultCallback callback) override;

protected:
    void describeCloudCopy (const juce::String& path, FileInfoCallback callback) override;

    /** A GET of the copy's download address on a thread of its own, without the bearer. */
    void downloadCloudCopy (const juce::String& path, const FileInfo& info, DataCallback callback) override;

    /** The item's metadata, then a download of its download address. */
    void loadFromCloud (const juce::String& path, DataCallback callback) override;

private:
    OrvoOneDriveProvider (const CloudCredentials& credentials, const CloudEndpoints& endpoints);

    std::shared_ptr<OrvoOneDriveProvider> self();
    std::weak_ptr<OrvoOneDriveProvider> weakSelf();

    static void postRefreshRequest (std::weak_ptr<OrvoOneDriveProvider> provider, ResultCallback callback,
                                    const juce::String& clientId, const juce::String& refreshToken);
    static void handleRefreshResponse (std::weak_ptr<OrvoOneDriveProvider> provider, const juce::var& answer,
                                       ResultCallback callback);

    void retryAfterRefresh (bool refreshed, const juce::String& message, const juce::String& url, const juce::String& method,
                            const juce::StringPairArray& headers, const juce::MemoryBlock& body, ApiCallback callback);
    void startRequest (const juce::String& accessToken, const juce::String& url, const juce::String& method,
                       const juce::StringPairArray& headers, const juce::MemoryBlock& body, ApiCallback callback);
    static void performApiRequest (std::weak_ptr<OrvoOneDriveProvider> provider, ApiCallback callback,
                                   const juce::String& accessToken, const juce::String& url, const juce::String& method,
                                   const juce::MemoryBlock& body, const juce::StringPairArray& headers);
    static void deliverNetworkError (std::weak_ptr<OrvoOneDriveProvider> provider, ApiCallback callback,
                                     const juce::String& message);
    static void deliverRequestResult (std::weak_ptr<OrvoOneDriveProvider> provider, ApiCallback callback,
                                      int status, const juce::var& json);

    /** The Graph address of the item at an encoded path followed by suffix; the empty text
        when the Graph base is unusable. */
    juce::String itemUrl (const juce::String& encodedPath, const juce::String& suffix = {}) const;

    /** Whether url lies on the configured Graph base, the one place the bearer may go. */
    bool isGraphUrl (const juce::String& url) const;

    const juce::String clientId;
    const CloudEndpoints endpoints;
    CloudTokenState tokens;
};

}
