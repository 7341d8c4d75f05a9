// The request layer of the Google Drive provider: authorised requests in the background and
// blocking, and content downloads.

#include "orvojuce/cloud/OrvoGoogleDriveProvider.h"

#include "orvojuce/cloud/BearerRequest.h"

#include <limits>

namespace orvojuce
{
namespace
{
    const char* const connectionFailed = "Failed to connect to server.";
    const char* const authenticationRequired = "Authentication required.";

    constexpr int requestTimeoutMs = 30000;
    constexpr int blockingTimeoutMs = 15000;
    constexpr int downloadTimeoutMs = 60000;

    HttpRequest authorisedRequest (const juce::String& url, const juce::String& method, const juce::StringPairArray& headers,
                                   const juce::MemoryBlock& body, const juce::String& accessToken, int timeoutMs)
    {
        return BearerRequest::make (url, method, headers, body, accessToken, timeoutMs, { "POST", "PATCH" });
    }
}

juce::String OrvoGoogleDriveProvider::driveUrl (const juce::String& target) const
{
    return endpoints.addressOf (CloudEndpoints::Service::googleDrive, target).url;
}

juce::String OrvoGoogleDriveProvider::refusalOf (const juce::String& url) const
{
    const auto base = endpoints.addressOf (CloudEndpoints::Service::googleDrive);

    if (! base.isValid())
        return base.error;

    return url.startsWith (base.url + "/") ? juce::String() : juce::String (connectionFailed);
}

void OrvoGoogleDriveProvider::makeApiRequest (const juce::String& url, const juce::String& method,
                                              const juce::StringPairArray& headers, const juce::String& body,
                                              ResultCallback callback)
{
    juce::MemoryBlock bytes;
    bytes.append (body.toRawUTF8(), body.getNumBytesAsUTF8());
    makeApiRequest (url, method, headers, bytes, std::move (callback));
}

void OrvoGoogleDriveProvider::makeApiRequest (const juce::String& url, const juce::String& method,
                                              const juce::StringPairArray& headers, const juce::MemoryBlock& body,
                                              ResultCallback callback)
{
    auto provider = self();

    if (tokens.isTokenValid())
    {
        launchBackground ([provider, url, method, headers, body, callback = std::move (callback)]
        {
            provider->performApiRequest (url, method, headers, body, callback);
        });
        return;
    }

    // One refresh at most: a token that is expired again at once ends the request.
    refreshAccessToken ([provider, url, method, headers, body, callback = std::move (callback)] (bool refreshed)
    {
        if (! refreshed || ! provider->tokens.isTokenValid())
        {
            postIfSet (callback, false, juce::String (authenticationRequired));
            return;
        }

        launchBackground ([provider, url, method, headers, body, callback]
        {
            provider->performApiRequest (url, method, headers, body, callback);
        });
    });
}

void OrvoGoogleDriveProvider::performApiRequest (const juce::String& url, const juce::String& method,
                                                 const juce::StringPairArray& headers, const juce::MemoryBlock& body,
                                                 ResultCallback callback)
{
    const auto refusal = refusalOf (url);

    if (refusal.isNotEmpty())
    {
        postIfSet (std::move (callback), false, refusal);
        return;
    }

    // The status is not judged here: the callers read the service's JSON, error documents too.
    const auto response = HttpClient().send (authorisedRequest (url, method, headers, body, tokens.getAccessToken(), requestTimeoutMs));

    if (response.answered)
        postIfSet (std::move (callback), true, response.getBodyText());
    else
        postIfSet (std::move (callback), false, juce::String (connectionFailed));
}

juce::var OrvoGoogleDriveProvider::makeApiRequestBlocking (const juce::String& url, const juce::String& method,
                                                           const juce::StringPairArray& headers,
                                                           const juce::MemoryBlock& body, int& statusCode)
{
    const auto accessToken = tokens.getTokens();

    if (accessToken.accessToken.isEmpty() || juce::Time::currentTimeMillis() >= accessToken.tokenExpiry)
    {
        statusCode = 401;
        return juce::String (authenticationRequired);
    }

    const auto refusal = refusalOf (url);

    if (refusal.isNotEmpty())
    {
        statusCode = 0;
        return refusal;
    }

    const auto response = HttpClient().send (authorisedRequest (url, method, headers, body, accessToken.accessToken, blockingTimeoutMs));

    if (! response.answered)
    {
        statusCode = 0;
        return juce::String (connectionFailed);
    }

    statusCode = response.status;
    return juce::JSON::parse (response.getBodyText());
}

void OrvoGoogleDriveProvider::startDownload (const juce::String& url, DataCallback callback)
{
    launchBackground ([provider = self(), url, callback = std::move (callback)]
    {
        provider->performDownload (url, callback);
    });
}

void OrvoGoogleDriveProvider::performDownload (const juce::String& url, DataCallback callback)
{
    if (refusalOf (url).isNotEmpty())
    {
        postIfSet (std::move (callback), false, juce::MemoryBlock(), juce::String ("Failed to create download stream."));
        return;
    }

    HttpRequest request;
    request.url = url;
    request.headers = { { "Authorization", "Bearer " + tokens.getAccessToken() } };
    request.timeoutMs = downloadTimeoutMs;
    request.maxBodyBytes = std::numeric_limits<size_t>::max();

    auto response = HttpClient().send (request);

    if (! response.answered)
        postIfSet (std::move (callback), false, juce::MemoryBlock(), juce::String ("Failed to create download stream."));
    else if (! response.ok)
        postIfSet (std::move (callback), false, juce::MemoryBlock(), juce::String ("Failed to download file content."));
    else
        postIfSet (std::move (callback), true, std::move (response.body), juce::String());
}

}
