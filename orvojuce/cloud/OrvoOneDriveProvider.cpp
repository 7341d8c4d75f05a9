// Sign-in state, the refresh-token grant and the request layer of the OneDrive provider.

#include "orvojuce/cloud/OrvoOneDriveProvider.h"

#include "orvojuce/cloud/BearerRequest.h"

namespace orvojuce
{
namespace
{
    using Service = CloudEndpoints::Service;

    const char* const networkError = "Network error: Stream creation failed.";
    const char* const tokenPath = "/consumers/oauth2/v2.0/token";
    const char* const refreshScope = "files.ReadWrite offline_access";

    // The lifetime the service announces is not read: a token counts as valid this long.
    constexpr juce::int64 tokenLifetimeMs = 3500000;

    constexpr int requestTimeoutMs = 30000;

    juce::String formValue (const juce::String& value)
    {
        return juce::URL::addEscapeChars (value, true);
    }

    bool isSuccess (int status)
    {
        return status >= 200 && status <= 299;
    }

    bool isValidNow (const CloudTokens& held)
    {
        return held.accessToken.isNotEmpty() && juce::Time::currentTimeMillis() < held.tokenExpiry;
    }

    HttpRequest refreshRequest (const juce::String& url, const juce::String& id, const juce::String& refreshToken)
    {
        const auto form = "client_id=" + formValue (id) + "&scope=" + formValue (refreshScope)
                          + "&refresh_token=" + formValue (refreshToken) + "&grant_type=refresh_token";

        HttpRequest request;
        request.url = url;
        request.method = "POST";
        request.headers = { { "Content-Type", "application/x-www-form-urlencoded" } };
        request.body.append (form.toRawUTF8(), form.getNumBytesAsUTF8());
        request.timeoutMs = requestTimeoutMs;
        return request;
    }

    juce::String refreshFailure (int status, const juce::String& answer)
    {
        return "Refresh token failed. Status: " + juce::String (status) + ", Response: " + answer;
    }
}

std::shared_ptr<OrvoOneDriveProvider> OrvoOneDriveProvider::create (const CloudCredentials& credentials,
                                                                    const CloudEndpoints& endpoints)
{
    return std::shared_ptr<OrvoOneDriveProvider> (new OrvoOneDriveProvider (credentials, endpoints));
}

// The client secret is not kept: no grant of this service sends it.
OrvoOneDriveProvider::OrvoOneDriveProvider (const CloudCredentials& credentials, const CloudEndpoints& serviceEndpoints)
    : clientId (credentials.oneDriveClientId),
      endpoints (serviceEndpoints),
      tokens (CloudTokenStore::named (CloudTokenStore::oneDriveFileName))
{
}

// Running requests and refreshes hold the provider while they run, so none is running here;
// their posted answers find it gone and are dropped.
OrvoOneDriveProvider::~OrvoOneDriveProvider() = default;

std::shared_ptr<OrvoOneDriveProvider> OrvoOneDriveProvider::self()
{
    return std::static_pointer_cast<OrvoOneDriveProvider> (shared_from_this());
}

std::weak_ptr<OrvoOneDriveProvider> OrvoOneDriveProvider::weakSelf()
{
    return self();
}

juce::String OrvoOneDriveProvider::getProviderName()
{
    return "OneDrive";
}

OrvoCloudStorageProvider::ProviderType OrvoOneDriveProvider::getProviderType()
{
    return ProviderType::OneDrive;
}

OrvoCloudStorageProvider::AuthStatus OrvoOneDriveProvider::getAuthStatus()
{
    return tokens.getStatus();
}

bool OrvoOneDriveProvider::isTokenValid()
{
    return tokens.isTokenValid();
}

juce::File OrvoOneDriveProvider::getTokenFilePath() const
{
    return tokens.getTokenFile();
}

bool OrvoOneDriveProvider::setTokens (const juce::String& accessToken, const juce::String& refreshToken)
{
    // Tokens go into header lines and form fields: one that could break a line is no token.
    if (! CloudTokenState::isUsableToken (accessToken) || ! CloudTokenState::isUsableToken (refreshToken))
        return false;

    tokens.apply (accessToken, refreshToken.isEmpty() ? std::nullopt : std::optional<juce::String> (refreshToken),
                  juce::Time::currentTimeMillis() + tokenLifetimeMs);
    return true;
}

void OrvoOneDriveProvider::authenticate (ResultCallback callback)
{
    if (tokens.isTokenValid())
    {
        tokens.setStatus (AuthStatus::Authenticated);
        postIfSet (std::move (callback), true, juce::String ("Already authenticated"));
        return;
    }

    if (tokens.getRefreshToken().isEmpty())
    {
        tokens.setStatus (AuthStatus::NotAuthenticated);
        postIfSet (std::move (callback), false, juce::String ("device flow authentication required"));
        return;
    }

    tokens.setStatus (AuthStatus::Authenticating);

    refreshAccessToken ([provider = self(), callback = std::move (callback)] (bool refreshed, juce::String message)
    {
        juce::MessageManager::callAsync ([provider, callback, refreshed, message]
        {
            provider->tokens.setStatus (refreshed ? AuthStatus::Authenticated : AuthStatus::NotAuthenticated);
            callIfSet (callback, refreshed, refreshed ? juce::String ("Refreshed token successfully") : message);
        });
    });
}

void OrvoOneDriveProvider::signOut()
{
    tokens.clear();
}

void OrvoOneDriveProvider::refreshAccessToken (ResultCallback callback)
{
    const auto refreshToken = tokens.getRefreshToken();

    if (refreshToken.isEmpty())
    {
        postIfSet (std::move (callback), false, juce::String ("No refresh token available."));
        return;
    }

    launchBackground ([provider = weakSelf(), callback = std::move (callback), id = clientId, refreshToken]
    {
        postRefreshRequest (provider, callback, id, refreshToken);
    });
}

void OrvoOneDriveProvider::postRefreshRequest (std::weak_ptr<OrvoOneDriveProvider> weak, ResultCallback callback,
                                               const juce::String& id, const juce::String& refreshToken)
{
    HttpResponse response;
    juce::String failure (networkError);

    // Held while the grant runs, let go before its answer is posted (as a request does).
    {
        const auto provider = weak.lock();

        if (provider == nullptr)
            return;

        const auto address = provider->endpoints.addressOf (Service::microsoftLogin, tokenPath);

        if (address.isValid())
            response = HttpClient().send (refreshRequest (address.url, id, refreshToken));
        else
            failure = address.error;
    }

    if (! response.answered)
    {
        postIfSet (std::move (callback), false, failure);
        return;
    }

    const auto text = response.getBodyText();
    const auto answer = juce::JSON::parse (text);
    const auto* object = answer.getDynamicObject();

    if (! response.ok || object == nullptr || ! object->hasProperty ("access_token"))
    {
        postIfSet (std::move (callback), false, refreshFailure (response.status, text));
        return;
    }

    // The answer text holds the tokens here, so it is not repeated in the message.
    if (! CloudTokenState::isUsableToken (object->getProperty ("access_token").toString())
        || ! CloudTokenState::isUsableToken (object->getProperty ("refresh_token").toString()))
    {
        postIfSet (std::move (callback), false, refreshFailure (response.status, "a token holds control characters."));
        return;
    }

    juce::MessageManager::callAsync ([weak, answer, callback = std::move (callback)]
    {
        handleRefreshResponse (weak, answer, callback);
    });
}

void OrvoOneDriveProvider::handleRefreshResponse (std::weak_ptr<OrvoOneDriveProvider> weak, const juce::var& answer,
                                                  ResultCallback callback)
{
    const auto provider = weak.lock();

    if (provider == nullptr || answer.getDynamicObject() == nullptr)
        return;

    provider->setTokens (answer["access_token"].toString(), answer["refresh_token"].toString());
    callIfSet (callback, true, juce::String());
}

void OrvoOneDriveProvider::makeApiRequest (const juce::String& url, const juce::String& method,
                                           const juce::StringPairArray& headers, const juce::MemoryBlock& body,
                                           ApiCallback callback)
{
    const auto held = tokens.getTokens();

    if (isValidNow (held))
    {
        startRequest (held.accessToken, url, method, headers, body, std::move (callback));
        return;
    }

    refreshAccessToken ([provider = self(), url, method, headers, body, callback = std::move (callback)] (bool refreshed,
                                                                                                         juce::String message)
    {
        provider->retryAfterRefresh (refreshed, message, url, method, headers, body, callback);
    });
}

void OrvoOneDriveProvider::retryAfterRefresh (bool refreshed, const juce::String& message, const juce::String& url,
                                              const juce::String& method, const juce::StringPairArray& headers,
                                              const juce::MemoryBlock& body, ApiCallback callback)
{
    if (! refreshed)
    {
        postIfSet (std::move (callback), false, 401, juce::var (message));
        return;
    }

    // One refresh per request: a token that is still not valid ends it.
    const auto held = tokens.getTokens();

    if (! isValidNow (held))
    {
        postIfSet (std::move (callback), false, 401, juce::var ("The refreshed access token is not valid."));
        return;
    }

    startRequest (held.accessToken, url, method, headers, body, std::move (callback));
}

void OrvoOneDriveProvider::startRequest (const juce::String& accessToken, const juce::String& url, const juce::String& method,
                                         const juce::StringPairArray& headers, const juce::MemoryBlock& body,
                                         ApiCallback callback)
{
    launchBackground ([provider = weakSelf(), callback = std::move (callback), accessToken, url, method, body, headers]
    {
        performApiRequest (provider, callback, accessToken, url, method, body, headers);
    });
}

void OrvoOneDriveProvider::performApiRequest (std::weak_ptr<OrvoOneDriveProvider> weak, ApiCallback callback,
                                              const juce::String& accessToken, const juce::String& url,
                                              const juce::String& method, const juce::MemoryBlock& body,
                                              const juce::StringPairArray& headers)
{
    HttpResponse response;
    juce::String failure (networkError);

    // The provider is held only while the request runs and let go before the answer is
    // posted, so an answer never reaches a provider whose owners have all gone.
    {
        const auto provider = weak.lock();

        if (provider == nullptr)
            return;

        if (provider->isGraphUrl (url))
            response = HttpClient().send (BearerRequest::make (url, method, headers, body, accessToken, requestTimeoutMs,
                                                                  { "PUT", "POST", "PATCH" }));
        else
            failure = "Request refused: the address is not on the configured Graph base.";
    }

    if (! response.answered)
    {
        deliverNetworkError (weak, std::move (callback), failure);
        return;
    }

    const auto text = response.getBodyText();
    deliverRequestResult (weak, std::move (callback), response.status, text.isEmpty() ? juce::var() : juce::JSON::parse (text));
}

void OrvoOneDriveProvider::deliverNetworkError (std::weak_ptr<OrvoOneDriveProvider> weak, ApiCallback callback,
                                                const juce::String& message)
{
    juce::MessageManager::callAsync ([weak, callback = std::move (callback), message]
    {
        if (weak.lock() != nullptr)
            callIfSet (callback, false, 0, juce::var (message));
    });
}

void OrvoOneDriveProvider::deliverRequestResult (std::weak_ptr<OrvoOneDriveProvider> weak, ApiCallback callback,
                                                 int status, const juce::var& json)
{
    juce::MessageManager::callAsync ([weak, callback = std::move (callback), status, json]
    {
        if (weak.lock() != nullptr)
            callIfSet (callback, isSuccess (status), status, json);
    });
}

bool OrvoOneDriveProvider::isGraphUrl (const juce::String& url) const
{
    const auto base = endpoints.addressOf (Service::microsoftGraph);
    return base.isValid() && url.startsWith (base.url + "/");
}

juce::String OrvoOneDriveProvider::itemUrl (const juce::String& encodedPath, const juce::String& suffix) const
{
    return endpoints.addressOf (Service::microsoftGraph, "/v1.0/me/drive/root:/" + encodedPath + suffix).url;
}

}
