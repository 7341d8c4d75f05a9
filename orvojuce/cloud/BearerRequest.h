#pragma once

#include "orvojuce/net/HttpClient.h"

namespace orvojuce
{

/** The request of a cloud provider that carries its access token. */
struct BearerRequest
{
    /** The caller's header fields in their order, "Authorization: Bearer " and the token
        replacing a field of that name (compared ignoring case) in its place or added last;
        the body only with one of bodyMethods (exact spelling) and only when not empty. */
    static HttpRequest make (const juce::String& url, const juce::String& method, const juce::StringPairArray& headers,
                             const juce::MemoryBlock& body, const juce::String& accessToken, int timeoutMs,
                             const juce::StringArray& bodyMethods);
};

}
