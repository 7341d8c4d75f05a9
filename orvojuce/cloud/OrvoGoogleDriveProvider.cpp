#include "orvojuce/cloud/OrvoGoogleDriveProvider.h"

#include "orvojuce/cloud/CloudPath.h"
#include "orvojuce/cloud/GoogleDriveForms.h"
#include "orvojuce/net/HttpClient.h"

namespace orvojuce
{
namespace
{
    using Service = CloudEndpoints::Service;

    const char* const deviceFlowRequired = "device flow authentication required";
    const char* const unreadableTokenResponse = "Failed to parse token response.";

    // The sign-in panel does not say how long its access token lives.
    constexpr juce::int64 signInTokenLifetimeMs = 3500000;

    // A token answer's lifetime is cut by this much, so a token is renewed before the
    // service stops taking it.
    constexpr juce::int64 expiryMarginSeconds = 100;

    constexpr int refreshTimeoutMs = 30000;

    bool hasMember (const juce::DynamicObject& object, const juce::Identifier& name)
    {
        return object.hasProperty (name) && ! object.getProperty (name).isMethod();
    }

    juce::String formValue (const juce::String& value)
    {
        return juce::URL::addEscapeChars (value, false);
    }
}

std::shared_ptr<OrvoGoogleDriveProvider> OrvoGoogleDriveProvider::create (const CloudCredentials& credentials,
                                                                          const CloudEndpoints& endpoints)
{
    return std::shared_ptr<OrvoGoogleDriveProvider> (new OrvoGoogleDriveProvider (credentials, endpoints));
}

OrvoGoogleDriveProvider::OrvoGoogleDriveProvider (const CloudCredentials& credentials, const CloudEndpoints& serviceEndpoints)
    : clientId (credentials.googleClientId),
      clientSecret (credentials.googleClientSecret),
      endpoints (serviceEndpoints),
      tokens (CloudTokenStore::named (CloudTokenStore::googleDriveFileName))
{
}

// Every thread of this provider holds a strong reference to it, so none is running here.
OrvoGoogleDriveProvider::~OrvoGoogleDriveProvider() = default;

std::shared_ptr<OrvoGoogleDriveProvider> OrvoGoogleDriveProvider::self()
{
    return std::static_pointer_cast<OrvoGoogleDriveProvider> (shared_from_this());
}

juce::String OrvoGoogleDriveProvider::getProviderName()
{
    return "Google Drive";
}

OrvoCloudStorageProvider::ProviderType OrvoGoogleDriveProvider::getProviderType()
{
    return ProviderType::GoogleDrive;
}

OrvoCloudStorageProvider::AuthStatus OrvoGoogleDriveProvider::getAuthStatus()
{
    return tokens.getStatus();
}

bool OrvoGoogleDriveProvider::isTokenValid()
{
    return tokens.isTokenValid();
}

juce::File OrvoGoogleDriveProvider::getTokenFilePath() const
{
    return tokens.getTokenFile();
}

bool OrvoGoogleDriveProvider::setTokens (const juce::String& accessToken, const juce::String& refreshToken)
{
    if (accessToken.isEmpty() || ! CloudTokenState::isUsableToken (accessToken) || ! CloudTokenState::isUsableToken (refreshToken))
        return false;

    tokens.apply (accessToken, refreshToken.isEmpty() ? std::nullopt : std::optional<juce::String> (refreshToken),
                  juce::Time::currentTimeMillis() + signInTokenLifetimeMs);
    return true;
}

void OrvoGoogleDriveProvider::authenticate (ResultCallback callback)
{
    if (clientId.isEmpty() || clientSecret.isEmpty())
    {
        postIfSet (std::move (callback), false, juce::String ("Client credentials not set."));
        return;
    }

    if (tokens.isTokenValid())
    {
        tokens.setStatus (AuthStatus::Authenticated);
        postIfSet (std::move (callback), true, juce::String ("Already authenticated."));
        return;
    }

    if (tokens.getRefreshToken().isEmpty())
    {
        tokens.setStatus (AuthStatus::NotAuthenticated);
        postIfSet (std::move (callback), false, juce::String (deviceFlowRequired));
        return;
    }

    tokens.setStatus (AuthStatus::Authenticating);

    // The continuation keeps the provider: the refresh thread's reference may be gone by now.
    refreshAccessToken ([provider = self(), callback = std::move (callback)] (bool refreshed)
    {
        provider->tokens.setStatus (refreshed ? AuthStatus::Authenticated : AuthStatus::NotAuthenticated);
        postIfSet (callback, refreshed, juce::String (refreshed ? "Authentication refreshed successfully." : deviceFlowRequired));
    });
}

void OrvoGoogleDriveProvider::signOut()
{
    tokens.clear();
}

void OrvoGoogleDriveProvider::refreshAccessToken (std::function<void (bool)> callback)
{
    if (tokens.getRefreshToken().isEmpty())
    {
        postIfSet (std::move (callback), false);
        return;
    }

    launchBackground ([provider = self(), callback = std::move (callback)]
    {
        provider->postRefreshRequest (callback);
    });
}

void OrvoGoogleDriveProvider::postRefreshRequest (std::function<void (bool)> callback)
{
    const auto address = endpoints.addressOf (Service::googleOAuth, "/token");

    if (! address.isValid())
    {
        postIfSet (std::move (callback), false);
        return;
    }

    const auto form = "client_id=" + formValue (clientId) + "&client_secret=" + formValue (clientSecret)
                      + "&refresh_token=" + formValue (tokens.getRefreshToken()) + "&grant_type=refresh_token";

    HttpRequest request;
    request.url = address.url;
    request.method = "POST";
    request.headers = { { "Content-Type", "application/x-www-form-urlencoded" } };
    request.body.append (form.toRawUTF8(), form.getNumBytesAsUTF8());
    request.timeoutMs = refreshTimeoutMs;

    const auto response = HttpClient().send (request);

    if (! response.answered)
    {
        postIfSet (std::move (callback), false);
        return;
    }

    handleTokenResponse (response.getBodyText(), [callback] (bool ok, juce::String)
    {
        postIfSet (callback, ok);
    });
}

void OrvoGoogleDriveProvider::handleTokenResponse (const juce::String& responseText, ResultCallback callback)
{
    const auto parsed = juce::JSON::parse (responseText);
    const auto* object = parsed.getDynamicObject();

    const auto unreadable = [this, &callback]
    {
        tokens.setStatus (AuthStatus::Error);
        callIfSet (callback, false, juce::String (unreadableTokenResponse));
    };

    if (object == nullptr)
    {
        unreadable();
        return;
    }

    if (hasMember (*object, "access_token"))
    {
        const auto accessToken = object->getProperty ("access_token").toString();
        std::optional<juce::String> refreshToken;
        std::optional<juce::int64> expiry;

        if (hasMember (*object, "refresh_token"))
            refreshToken = object->getProperty ("refresh_token").toString();

        if (hasMember (*object, "expires_in"))
            expiry = juce::Time::currentTimeMillis() + ((juce::int64) object->getProperty ("expires_in") - expiryMarginSeconds) * 1000;

        // Tokens go into header lines: one that could break a line is no token.
        if (! CloudTokenState::isUsableToken (accessToken) || ! CloudTokenState::isUsableToken (refreshToken.value_or ("")))
        {
            unreadable();
            return;
        }

        tokens.apply (accessToken, refreshToken, expiry);
        callIfSet (callback, true, juce::String());
        return;
    }

    if (hasMember (*object, "error"))
    {
        const auto error = object->getProperty ("error").toString();
        const auto description = object->getProperty ("error_description").toString();
        tokens.setStatus (AuthStatus::Error);

        if (error == "invalid_grant")
            signOut();

        callIfSet (callback, false, error + ": " + description);
        return;
    }

    unreadable();
}

void OrvoGoogleDriveProvider::describeCloudCopy (const juce::String& path, FileInfoCallback callback)
{
    getFileInfo (path, std::move (callback));
}

void OrvoGoogleDriveProvider::downloadCloudCopy (const juce::String& path, const FileInfo&, DataCallback callback)
{
    loadFromCloud (path, std::move (callback));
}

void OrvoGoogleDriveProvider::loadFromCloud (const juce::String& path, DataCallback callback)
{
    const auto parts = CloudPath::splitServicePath (path);

    if (! parts.has_value() || parts->isEmpty())
    {
        postIfSet (std::move (callback), false, juce::MemoryBlock(), juce::String ("Invalid file path"));
        return;
    }

    resolvePath (*parts, GoogleDriveForms::rootId, 0, std::move (callback), false);
}

}
