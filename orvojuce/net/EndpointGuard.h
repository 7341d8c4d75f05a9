#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace orvojuce
{

/** Scheme, host and port of an address; host and scheme in lower case, the port filled in
    from the scheme when the address names none. */
struct Origin
{
    juce::String scheme, host;
    int port = 0;

    bool operator== (const Origin& other) const noexcept
    {
        return scheme == other.scheme && host == other.host && port == other.port;
    }

    bool operator!= (const Origin& other) const noexcept { return ! operator== (other); }
};

/** Which addresses the services may talk to and which the browser may be asked to open.

    Requests leave only over https; plain http is accepted for loopback hosts (127.0.0.1,
    ::1, localhost), which is where the test servers and local stand-ins listen. Addresses with
    user information ("user@host") are refused outright: they are a classic way to make an
    address look like another host.
*/
struct EndpointGuard
{
    /** "scheme://host[:port][/...]"; nullopt for anything else (no scheme, empty host, user
        information, a port that is not a number from 1 to 65535). */
    static std::optional<Origin> parseOrigin (const juce::String& address);

    static bool isLoopbackHost (const juce::String& host);

    /** https to any host, or http to a loopback host. */
    static bool isAllowedEndpoint (const juce::String& address);

    /** An allowed endpoint written only with the characters of a URI (letters, digits and
        - . _ ~ : / ? # [ ] @ ! & + , ; = and %-escapes), none of the quotes, blanks, dollar
        signs, parentheses, back-ticks or control characters that an opener's scripts could
        misread. For addresses that come from a server and go to the system's browser. */
    static bool isSafePageAddress (const juce::String& address);
};

} // namespace orvojuce
