#include "orvojuce/cloud/CloudTokenState.h"

namespace orvojuce
{
namespace
{
    bool isValidNow (const CloudTokens& tokens)
    {
        return tokens.accessToken.isNotEmpty() && juce::Time::currentTimeMillis() < tokens.tokenExpiry;
    }
}

CloudTokenState::CloudTokenState (CloudTokenStore tokenStore)
    : store (std::move (tokenStore))
{
    tokens = store.load();

    if (! isUsableToken (tokens.accessToken))
        tokens.accessToken.clear();

    if (! isUsableToken (tokens.refreshToken))
        tokens.refreshToken.clear();

    if (isValidNow (tokens))
        status = AuthStatus::Authenticated;
}

bool CloudTokenState::isUsableToken (const juce::String& token)
{
    for (auto p = token.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < ' ' || *p == 127)
            return false;

    return true;
}

CloudTokens CloudTokenState::getTokens() const
{
    const juce::ScopedLock scope (lock);
    return tokens;
}

juce::String CloudTokenState::getAccessToken() const
{
    const juce::ScopedLock scope (lock);
    return tokens.accessToken;
}

juce::String CloudTokenState::getRefreshToken() const
{
    const juce::ScopedLock scope (lock);
    return tokens.refreshToken;
}

bool CloudTokenState::isTokenValid() const
{
    const juce::ScopedLock scope (lock);
    return isValidNow (tokens);
}

CloudTokenState::AuthStatus CloudTokenState::getStatus() const
{
    const juce::ScopedLock scope (lock);
    return status;
}

void CloudTokenState::setStatus (AuthStatus newStatus)
{
    const juce::ScopedLock scope (lock);
    status = newStatus;
}

void CloudTokenState::apply (const juce::String& accessToken, const std::optional<juce::String>& refreshToken,
                             std::optional<juce::int64> tokenExpiry)
{
    const juce::ScopedLock scope (lock);
    tokens.accessToken = accessToken;

    if (refreshToken.has_value())
        tokens.refreshToken = *refreshToken;

    if (tokenExpiry.has_value())
        tokens.tokenExpiry = *tokenExpiry;

    status = AuthStatus::Authenticated;
    store.save (tokens);
}

void CloudTokenState::clear()
{
    const juce::ScopedLock scope (lock);
    tokens = {};
    status = AuthStatus::NotAuthenticated;
    store.remove();
}

}
