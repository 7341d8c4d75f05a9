#include "orvojuce/cloud/BearerRequest.h"

namespace orvojuce
{

HttpRequest BearerRequest::make (const juce::String& url, const juce::String& method, const juce::StringPairArray& headers,
                                 const juce::MemoryBlock& body, const juce::String& accessToken, int timeoutMs,
                                 const juce::StringArray& bodyMethods)
{
    juce::StringPairArray fields (true);

    for (int i = 0; i < headers.size(); ++i)
        fields.set (headers.getAllKeys()[i], headers.getAllValues()[i]);

    fields.set ("Authorization", "Bearer " + accessToken);

    HttpRequest request;
    request.url = url;
    request.method = method;
    request.timeoutMs = timeoutMs;

    for (int i = 0; i < fields.size(); ++i)
        request.headers.emplace_back (fields.getAllKeys()[i], fields.getAllValues()[i]);

    // JUCE copies even an empty block with memcpy, so an empty body is never assigned.
    if (bodyMethods.contains (method) && ! body.isEmpty())
        request.body = body;

    return request;
}

}
