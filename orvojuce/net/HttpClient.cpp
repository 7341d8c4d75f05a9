#include "orvojuce/net/HttpClient.h"

#include "orvojuce/net/EndpointGuard.h"

namespace orvojuce
{
namespace
{
HttpResponse failure (juce::String why, int status = 0)
{
    HttpResponse response;
    response.status = status;
    response.error = std::move (why);
    return response;
}

bool isRedirect (int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isToken (const juce::String& text)
{
    return text.isNotEmpty()
        && text.containsOnly ("!#$%&'*+-.^_`|~0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

bool isFieldValue (const juce::String& text)
{
    return ! text.containsAnyOf (juce::String::charToString ('\r') + "\n") && ! text.containsChar (0);
}

/** The header block handed to curl. curl drops a field written "Name:" with nothing after
    the colon; "Name;" is its way of sending one with an empty value. */
juce::String makeHeaderBlock (const HttpRequest& request)
{
    juce::String block;

    for (const auto& [name, value] : request.headers)
        block << name << (value.isEmpty() ? ";" : ": " + value) << "\r\n";

    return block;
}

/** The address a Location field leads to from url (absolute, scheme-relative, host-relative
    or relative to url's folder). */
juce::String resolveLocation (const juce::String& url, const juce::String& location)
{
    if (location.contains ("://"))
        return location;

    const auto scheme = url.upToFirstOccurrenceOf ("://", false, false);

    if (location.startsWith ("//"))
        return scheme + ":" + location;

    const auto afterScheme = url.fromFirstOccurrenceOf ("://", false, false);
    const auto pathStart = afterScheme.indexOfAnyOf ("/?#");
    const auto root = scheme + "://" + (pathStart < 0 ? afterScheme : afterScheme.substring (0, pathStart));

    if (location.startsWithChar ('/'))
        return root + location;

    const auto path = pathStart < 0 ? juce::String ("/") : afterScheme.substring (pathStart).upToFirstOccurrenceOf ("?", false, false)
                                                                                           .upToFirstOccurrenceOf ("#", false, false);
    return root + path.upToLastOccurrenceOf ("/", true, false) + location;
}
} // namespace

juce::String HttpResponse::getBodyText() const
{
    return juce::String::fromUTF8 (static_cast<const char*> (body.getData()), (int) body.getSize());
}

HttpResponse HttpClient::send (const HttpRequest& request)
{
    const auto origin = EndpointGuard::parseOrigin (request.url);

    if (! origin.has_value() || ! EndpointGuard::isAllowedEndpoint (request.url))
        return failure ("refused address: only https, or http on a loopback host, is allowed");

    if (! isToken (request.method))
        return failure ("refused method");

    for (const auto& [name, value] : request.headers)
        if (! isToken (name) || ! isFieldValue (value))
            return failure ("refused header field " + name.quoted());

    if (request.followRedirectsToOtherHosts && (! request.headers.empty() || ! request.body.isEmpty()))
        return failure ("refused: only a request without header fields and body may be redirected to another host");

    auto url = request.url;
    auto method = request.method;
    auto body = request.body;

    for (int redirects = 0;; ++redirects)
    {
        auto response = sendOnce (request, url, method, body);

        if (! response.answered || ! isRedirect (response.status))
            return response;

        const auto location = response.headers["Location"].trim();

        if (location.isEmpty())
            return response;

        if (redirects >= request.maxRedirects)
            return failure ("too many redirects", response.status);

        const auto next = resolveLocation (url, location);
        const auto nextOrigin = EndpointGuard::parseOrigin (next);

        const auto allowed = nextOrigin.has_value()
                             && (*nextOrigin == *origin
                                 || (request.followRedirectsToOtherHosts && EndpointGuard::isAllowedEndpoint (next)));

        if (! allowed)
            return failure ("refused redirect to another scheme, host or port", response.status);

        // 303 always, and 301/302 after a POST, continue as a GET without the body, as browsers do.
        if (response.status == 303 || ((response.status == 301 || response.status == 302) && method == "POST"))
        {
            method = "GET";
            body.reset();
        }

        url = next;
    }
}

HttpResponse HttpClient::sendOnce (const HttpRequest& request, const juce::String& url,
                                   const juce::String& method, const juce::MemoryBlock& body)
{
    if (cancelled)
        return failure ("cancelled");

    auto address = juce::URL::createWithoutParsing (url);
    const auto hasBody = body.getSize() > 0;

    if (hasBody)
        address = address.withPOSTData (body);

    juce::WebInputStream stream (address, hasBody);
    stream.withExtraHeaders (makeHeaderBlock (request))
          .withCustomRequestCommand (method)
          .withConnectionTimeout (request.timeoutMs)
          .withNumRedirectsToFollow (0);

    struct ActiveStream
    {
        ActiveStream (HttpClient& c, juce::WebInputStream& s) : client (c)
        {
            const juce::ScopedLock lock (client.streamLock);
            client.activeStream = &s;
        }

        ~ActiveStream()
        {
            const juce::ScopedLock lock (client.streamLock);
            client.activeStream = nullptr;
        }

        HttpClient& client;
    };

    const ActiveStream active (*this, stream);

    if (cancelled)
        return failure ("cancelled");

    const auto connected = stream.connect (nullptr);
    const auto status = stream.getStatusCode();

    if (cancelled)
        return failure ("cancelled");

    if (! connected || status <= 0)
        return failure ("no answer from the server");

    HttpResponse response;
    response.status = status;
    response.headers = stream.getResponseHeaders();

    juce::MemoryOutputStream received;
    char buffer[16384];

    while (! stream.isExhausted())
    {
        const auto n = stream.read (buffer, (int) sizeof (buffer));

        if (n <= 0)
            break;

        received.write (buffer, (size_t) n);

        if (received.getDataSize() > request.maxBodyBytes)
            return failure ("answer longer than allowed", status);
    }

    if (cancelled)
        return failure ("cancelled", status);

    if (stream.isError())
        return failure ("incomplete answer", status);

    response.body.replaceAll (received.getData(), received.getDataSize());
    response.answered = true;
    response.ok = status >= 200 && status <= 299;
    return response;
}

void HttpClient::cancel()
{
    cancelled = true;

    const juce::ScopedLock lock (streamLock);

    if (activeStream != nullptr)
        activeStream->cancel();
}

} // namespace orvojuce
