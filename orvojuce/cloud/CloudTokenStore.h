#pragma once

#include "orvojuce/secrets/SecretStore.h"

#include <juce_core/juce_core.h>

namespace orvojuce
{

/** The tokens of one cloud service; tokenExpiry in milliseconds since 1970 UTC, 0 for none. */
struct CloudTokens
{
    juce::String accessToken;
    juce::String refreshToken;
    juce::int64 tokenExpiry = 0;

    bool operator== (const CloudTokens& other) const
    {
        return accessToken == other.accessToken && refreshToken == other.refreshToken && tokenExpiry == other.tokenExpiry;
    }
};

/** The token file of one service: one line of JSON with "access_token", "refresh_token"
    and "token_expiry".

    The folder is made 0700 and the file 0600 before a byte is written, and both token
    values are stored protected (SecretStore) with a key file of their own beside the token
    files; a token is never written in clear. A plain value of an older file is still read;
    a protected one that cannot be unprotected reads as no token.
*/
class CloudTokenStore
{
public:
    static constexpr const char* googleDriveFileName = "google_drive_tokens.json";
    static constexpr const char* oneDriveFileName = "onedrive_tokens.json";

    /** The store of fileName in getDefaultFolder(); a store of the empty file (which saves
        nothing) when the application-data folder is unknown. */
    static CloudTokenStore named (const juce::String& fileName);

    /** "Brellix/CloudDoc" in the application-data folder, or the empty file when unknown. */
    static juce::File getDefaultFolder();

    /** A store of tokenFile, with the key file "tokens.key" beside it. */
    explicit CloudTokenStore (juce::File tokenFile);

    const juce::File& getTokenFile() const noexcept { return tokenFile; }

    /** Writes the tokens; false (and nothing written) when the folder cannot be made
        private, the values cannot be protected or the file cannot be written. */
    bool save (const CloudTokens& tokens) const;

    /** The stored tokens; empty ones when there is no readable file. */
    CloudTokens load() const;

    /** Deletes the token file when there is one. */
    void remove() const;

private:
    juce::File tokenFile;
    SecretStore secrets;
};

}
