#include "orvojuce/net/EndpointGuard.h"

namespace orvojuce
{
namespace
{
bool isHostCharacter (juce::juce_wchar c)
{
    return (c < 128 && juce::CharacterFunctions::isLetterOrDigit (c)) || c == '-' || c == '.';
}

int defaultPort (const juce::String& scheme)
{
    return scheme == "https" ? 443 : (scheme == "http" ? 80 : 0);
}
} // namespace

std::optional<Origin> EndpointGuard::parseOrigin (const juce::String& address)
{
    const auto separator = address.indexOf ("://");

    if (separator <= 0)
        return std::nullopt;

    Origin origin;
    origin.scheme = address.substring (0, separator).toLowerCase();

    if (! origin.scheme.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789+.-"))
        return std::nullopt;

    const auto rest = address.substring (separator + 3);
    const auto authority = rest.substring (0, [&rest]
    {
        const auto end = rest.indexOfAnyOf ("/?#");
        return end < 0 ? rest.length() : end;
    }());

    if (authority.containsChar ('@'))
        return std::nullopt;

    juce::String portText;

    if (authority.startsWithChar ('['))
    {
        const auto close = authority.indexOfChar (']');

        if (close < 0)
            return std::nullopt;

        origin.host = authority.substring (1, close).toLowerCase();

        if (origin.host.isEmpty() || ! origin.host.containsOnly ("0123456789abcdef:."))
            return std::nullopt;

        const auto after = authority.substring (close + 1);

        if (after.isNotEmpty() && ! after.startsWithChar (':'))
            return std::nullopt;

        portText = after.substring (1);

        if (after.isNotEmpty() && portText.isEmpty())
            return std::nullopt;
    }
    else
    {
        const auto colon = authority.lastIndexOfChar (':');
        origin.host = (colon < 0 ? authority : authority.substring (0, colon)).toLowerCase();
        portText = colon < 0 ? juce::String() : authority.substring (colon + 1);

        if (colon >= 0 && portText.isEmpty())
            return std::nullopt;

        if (origin.host.isEmpty())
            return std::nullopt;

        for (auto c : origin.host)
            if (! isHostCharacter (c))
                return std::nullopt;
    }

    if (portText.isNotEmpty())
    {
        if (! portText.containsOnly ("0123456789") || portText.length() > 5)
            return std::nullopt;

        origin.port = portText.getIntValue();

        if (origin.port < 1 || origin.port > 65535)
            return std::nullopt;
    }
    else
    {
        origin.port = defaultPort (origin.scheme);
    }

    return origin;
}

bool EndpointGuard::isLoopbackHost (const juce::String& host)
{
    const auto h = host.toLowerCase();
    return h == "127.0.0.1" || h == "::1" || h == "localhost";
}

bool EndpointGuard::isAllowedEndpoint (const juce::String& address)
{
    const auto origin = parseOrigin (address);

    if (! origin.has_value())
        return false;

    return origin->scheme == "https" || (origin->scheme == "http" && isLoopbackHost (origin->host));
}

bool EndpointGuard::isSafePageAddress (const juce::String& address)
{
    if (! isAllowedEndpoint (address))
        return false;

    static const juce::String allowed ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                       "-._~:/?#[]@!&+,;=%");

    if (! address.containsOnly (allowed))
        return false;

    for (int i = address.indexOfChar ('%'); i >= 0; i = address.indexOfChar (i + 1, '%'))
        if (juce::CharacterFunctions::getHexDigitValue (address[i + 1]) < 0
            || juce::CharacterFunctions::getHexDigitValue (address[i + 2]) < 0)
            return false;

    return true;
}

} // namespace orvojuce
