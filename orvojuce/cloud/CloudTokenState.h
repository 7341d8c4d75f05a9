#pragma once

#include "orvojuce/cloud/CloudTokenStore.h"
#include "orvojuce/cloud/OrvoCloudStorageProvider.h"

#include <optional>

namespace orvojuce
{

/** The sign-in state of one cloud provider: its tokens, their expiry and the status.

    Token refreshes write it on their own threads while requests read it on theirs, so every
    read and every write takes one lock, and the token file is written under that lock too:
    a reader sees one whole set of tokens, and the file always holds the set last applied.
    The lock is re-entrant (a refresh answer may sign out).
*/
class CloudTokenState
{
public:
    using AuthStatus = OrvoCloudStorageProvider::AuthStatus;

    /** Reads store back: a token that cannot go into a header line counts as none, and
        the status is Authenticated while the stored access token is valid. */
    explicit CloudTokenState (CloudTokenStore store);

    /** Token text that can travel in a header line: no control characters at all. */
    static bool isUsableToken (const juce::String& token);

    CloudTokens getTokens() const;
    juce::String getAccessToken() const;
    juce::String getRefreshToken() const;

    /** An access token is held and the current time is before its expiry. */
    bool isTokenValid() const;

    AuthStatus getStatus() const;
    void setStatus (AuthStatus newStatus);

    /** Takes a new access token; a missing refresh token or expiry keeps the held one.
        Sets Authenticated and writes the token file (a failed write keeps the tokens in
        memory only). */
    void apply (const juce::String& accessToken, const std::optional<juce::String>& refreshToken,
                std::optional<juce::int64> tokenExpiry);

    /** Forgets both tokens and the expiry, sets NotAuthenticated and deletes the token file. */
    void clear();

    juce::File getTokenFile() const { return store.getTokenFile(); }

private:
    const CloudTokenStore store;
    juce::CriticalSection lock;
    CloudTokens tokens;
    AuthStatus status = AuthStatus::NotAuthenticated;
};

}
