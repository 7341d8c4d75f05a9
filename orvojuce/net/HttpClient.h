#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <utility>
#include <vector>

namespace orvojuce
{

/** One HTTP request as the services send it. */
struct HttpRequest
{
    /** The exact address; it is sent byte for byte as written (no re-encoding). */
    juce::String url;

    juce::String method = "GET";

    /** Extra header fields, sent in this order after the few curl adds itself (Host,
        User-Agent, Accept, and Content-Length for a body). Names and values must not hold
        CR or LF; a request with such a field is refused. */
    std::vector<std::pair<juce::String, juce::String>> headers;

    /** Sent as the body when not empty, with any method. */
    juce::MemoryBlock body;

    /** The connection time-out. curl also ends a transfer that moves fewer than 100 bytes a
        second for this long, so a server that stops answering ends the request as well. */
    int timeoutMs = 5000;

    /** Redirects followed, each only to the same scheme, host and port. */
    int maxRedirects = 5;

    /** Lets redirects lead to other hosts as well, each to an address that passes the same
        check as the first (https, or http on a loopback host). Only for requests without
        header fields and body, such as self-authorising downloads; others are refused, so
        nothing of the caller's ever follows a redirect to another host. */
    bool followRedirectsToOtherHosts = false;

    /** A longer answer fails instead of filling memory. */
    size_t maxBodyBytes = 64 * 1024 * 1024;
};

/** What came back. */
struct HttpResponse
{
    /** A final answer arrived (not a redirect) and its body was read whole. */
    bool answered = false;

    /** Answered with a 2xx status. */
    bool ok = false;

    /** The final status, or the last redirect's when it was not followed; 0 without one. */
    int status = 0;

    /** The final answer's header fields (names compared ignoring case; repeated fields joined
        with ","). */
    juce::StringPairArray headers;

    juce::MemoryBlock body;

    /** Why the request failed; empty when it was answered. Never holds header values or the
        body, so it is safe to log. */
    juce::String error;

    juce::String getBodyText() const;
};

/** Sends HTTP requests over JUCE's web streams (curl), but follows redirects itself.

    curl would follow https to http and send the caller's header fields, tokens included, to
    whatever host a redirect names. Here every redirect must keep the scheme, host and port
    of the request, so headers and body only ever reach the host the caller chose; a redirect
    elsewhere, or a sixth one, ends the request unanswered. Addresses must pass
    EndpointGuard::isAllowedEndpoint (https, or http on a loopback host).

    One request at a time per client; cancel may be called from any thread.
*/
class HttpClient
{
public:
    HttpClient() = default;

    /** Blocks until the answer is read, the request fails or it is cancelled. */
    HttpResponse send (const HttpRequest& request);

    /** Ends the request in progress, if any, and makes every later send fail at once. */
    void cancel();

    bool isCancelled() const noexcept { return cancelled.load(); }

private:
    HttpResponse sendOnce (const HttpRequest& request, const juce::String& url,
                           const juce::String& method, const juce::MemoryBlock& body);

    std::atomic<bool> cancelled { false };
    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HttpClient)
};

} // namespace orvojuce
