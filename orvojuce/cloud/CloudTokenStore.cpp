#include "orvojuce/cloud/CloudTokenStore.h"

#include "app/folders/DataFolders.h"
#include "orvojuce/secrets/PrivateFiles.h"

namespace orvojuce
{
namespace
{
    // A token file is one short line; anything far larger is not one.
    constexpr juce::int64 maximumFileSize = 64 * 1024;

    const juce::Identifier accessTokenKey ("access_token");
    const juce::Identifier refreshTokenKey ("refresh_token");
    const juce::Identifier tokenExpiryKey ("token_expiry");

    juce::File keyFileFor (const juce::File& tokenFile)
    {
        if (tokenFile.getFullPathName().isEmpty())
            return {};

        return tokenFile.getSiblingFile ("tokens.key");
    }
}

CloudTokenStore CloudTokenStore::named (const juce::String& fileName)
{
    const auto folder = getDefaultFolder();
    return CloudTokenStore (folder.getFullPathName().isEmpty() ? juce::File() : folder.getChildFile (fileName));
}

juce::File CloudTokenStore::getDefaultFolder()
{
    const auto appData = getAppDataFolder();

    if (appData.getFullPathName().isEmpty())
        return {};

    return appData.getChildFile ("Brellix").getChildFile ("CloudDoc");
}

CloudTokenStore::CloudTokenStore (juce::File file)
    : tokenFile (std::move (file)),
      secrets (keyFileFor (tokenFile))
{
}

bool CloudTokenStore::save (const CloudTokens& tokens) const
{
    if (tokenFile.getFullPathName().isEmpty() || ! PrivateFiles::makeFolder (tokenFile.getParentDirectory()))
        return false;

    const auto protect = [this] (const juce::String& token) -> std::optional<juce::String>
    {
        return token.isEmpty() ? juce::String() : secrets.protect (token);
    };

    const auto access = protect (tokens.accessToken);
    const auto refresh = protect (tokens.refreshToken);

    if (! access.has_value() || ! refresh.has_value())
        return false;

    auto* object = new juce::DynamicObject();
    const juce::var content (object);
    object->setProperty (accessTokenKey, *access);
    object->setProperty (refreshTokenKey, *refresh);
    object->setProperty (tokenExpiryKey, tokens.tokenExpiry);

    const auto text = juce::JSON::toString (content, true);
    return PrivateFiles::replace (tokenFile, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

CloudTokens CloudTokenStore::load() const
{
    if (! tokenFile.existsAsFile() || tokenFile.getSize() > maximumFileSize)
        return {};

    const auto parsed = juce::JSON::parse (tokenFile.loadFileAsString());
    const auto* object = parsed.getDynamicObject();

    if (object == nullptr)
        return {};

    const auto readToken = [this, object] (const juce::Identifier& key) -> juce::String
    {
        const auto stored = object->getProperty (key).toString();

        if (! SecretStore::isProtected (stored))
            return stored;

        return secrets.unprotect (stored).value_or (juce::String());
    };

    CloudTokens tokens;
    tokens.accessToken = readToken (accessTokenKey);
    tokens.refreshToken = readToken (refreshTokenKey);
    tokens.tokenExpiry = (juce::int64) object->getProperty (tokenExpiryKey);
    return tokens;
}

void CloudTokenStore::remove() const
{
    if (tokenFile.getFullPathName().isNotEmpty())
        tokenFile.deleteFile();
}

}
