#include "online/CommunityService.h"

#include "orvojuce/net/EndpointGuard.h"
#include "orvojuce/net/ServiceConfiguration.h"

#include <exception>

namespace
{
constexpr int requestTimeoutMs = 5000;

/** A storage path stays inside the file host's folder: no climbing, no query or fragment,
    no scheme, user information or second host, nothing a server would decode into them. */
bool isSafeStoragePath (const juce::String& path)
{
    if (path.isEmpty())
        return false;

    for (const auto* refused : { "..", "?", "#", "@", "//", "\\", "%2e", "%2f", "%5c" })
        if (path.containsIgnoreCase (refused))
            return false;

    for (auto c : path)
        if (c <= ' ' || c == 127)
            return false;

    const auto colon = path.indexOfChar (':');
    const auto slash = path.indexOfChar ('/');
    return colon < 0 || (slash >= 0 && slash < colon);
}

orvojuce::HttpRequest makeRequest (const juce::String& url, const juce::String& method)
{
    orvojuce::HttpRequest request;
    request.url = url;
    request.method = method;
    request.timeoutMs = requestTimeoutMs;
    return request;
}

CommunityService::Outcome uploadFailure (const juce::String& title, const juce::String& message)
{
    return { false, title, message };
}
} // namespace

CommunityService::CommunityService (Configuration configurationToUse)
    : configuration (std::move (configurationToUse))
{
}

CommunityService CommunityService::fromConfiguration()
{
    const auto values = orvojuce::ServiceConfiguration::load();
    return CommunityService ({ values.getValue ("communityApiBase").trim(),
                               values.getValue ("communityApiToken").trim(),
                               values.getValue ("patchFileBase").trim() });
}

juce::MemoryBlock CommunityService::utf8 (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

//==============================================================================
juce::String CommunityService::fetchPatchList (orvojuce::HttpClient& client) const
{
    if (configuration.communityApiBase.isEmpty())
        return {};

    auto request = makeRequest (configuration.communityApiBase + "/patches", "GET");
    request.headers = { { "Content-Type", "application/json" },
                        { "Authorization", "Bearer " + configuration.communityApiToken } };

    const auto response = client.send (request);
    return response.answered ? response.getBodyText() : juce::String();
}

CommunityService::Download CommunityService::downloadPatch (orvojuce::HttpClient& client, const juce::String& storagePath) const
{
    const juce::String noConnection ("Could not create an inputstream.");
    const auto& base = configuration.patchFileBase;

    if (! isSafeStoragePath (storagePath))
        return { false, {}, "Refused the patch file path." };

    const auto address = base + storagePath;
    const auto baseOrigin = orvojuce::EndpointGuard::parseOrigin (base);
    const auto origin = orvojuce::EndpointGuard::parseOrigin (address);

    if (base.isEmpty() || ! baseOrigin.has_value() || ! origin.has_value() || *origin != *baseOrigin)
        return { false, {}, noConnection };

    const auto response = client.send (makeRequest (address, "GET"));

    if (response.status <= 0)
        return { false, {}, noConnection };

    if (! response.ok)
        return { false, {}, "Download failed (HTTP status " + juce::String (response.status) + ")." };

    if (response.body.getSize() == 0)
        return { false, {}, "Downloaded size was 0." };

    return { true, response.getBodyText(), {} };
}

CommunityService::Outcome CommunityService::deletePatch (orvojuce::HttpClient& client, const juce::String& uuid,
                                                          const juce::String& tripKey) const
{
    const juce::String noConnection ("No response stream received.");

    if (configuration.communityApiBase.isEmpty())
        return { false, {}, noConnection };

    auto request = makeRequest (configuration.communityApiBase + "/delete/" + escapeFieldText (uuid), "DELETE");
    request.headers = { { "Content-Type", "application/json" } };
    request.body = utf8 ("{\"tripKey\": \"" + escapeJsonText (tripKey) + "\"}");

    const auto response = client.send (request);

    if (! response.answered)
        return { false, {}, noConnection };

    const auto text = response.getBodyText();

    if (text.isEmpty())
        return { false, {}, "Empty response received" };

    const auto answer = juce::JSON::parse (text);

    if (auto* object = answer.getDynamicObject(); object != nullptr && object->hasProperty ("error"))
        return { false, {}, answer["error"].toString() + ": " + answer["reason"].toString() };

    if (! response.ok)
        return { false, {}, "Delete failed (HTTP status " + juce::String (response.status) + ")." };

    return { true, {}, {} };
}

CommunityService::Outcome CommunityService::uploadPatch (orvojuce::HttpClient& client, const Upload& upload) const
{
    const auto noConnection = uploadFailure ("Upload Error", "Unable to connect to server. Please check your network.");

    if (configuration.communityApiBase.isEmpty())
        return noConnection;

    auto request = makeRequest (configuration.communityApiBase + "/upload", "POST");
    request.headers = { { "Content-Type", "application/xml" },
                        { "file-name", upload.uuid + ".veltprog" },
                        { "file-uuid", upload.uuid },
                        { "program-name", escapeFieldText (upload.programName) },
                        { "author-name", escapeFieldText (upload.authorName) },
                        { "trip-key", upload.tripKey.removeCharacters ("\r\n") },
                        { "comment", escapeFieldText (upload.comment) },
                        { "patch-md5", upload.patchMD5 } };
    request.body = utf8 (upload.xmlText);

    const auto response = client.send (request);

    if (! response.answered)
        return noConnection;

    try
    {
        const auto text = response.getBodyText();

        if (text.isEmpty())
            return uploadFailure (juce::translate ("Upload Error"), juce::translate ("No response from server."));

        const auto answer = juce::JSON::parse (text);

        if (answer["error"].isString())
        {
            auto message = answer["error"].toString();
            const auto details = answer["details"];

            if (details.isObject() && details["existingProgramName"].isString() && details["existingAuthorName"].isString())
                message << juce::translate ("\nThis patch matches the following existing patch:\n")
                        << "Program Name: " << details["existingProgramName"].toString() << "\n"
                        << "Author: " << details["existingAuthorName"].toString();

            return uploadFailure ("Upload Error", message);
        }

        if (! response.ok)
            return uploadFailure ("Upload Error", "The server refused the upload (HTTP status " + juce::String (response.status) + ").");
    }
    catch (const std::exception& e)
    {
        return uploadFailure ("Upload Error", "Failed to parse server response.\nDetails: " + juce::String (e.what()));
    }

    return { true, {}, {} };
}

//==============================================================================
juce::String CommunityService::escapeFieldText (const juce::String& text)
{
    juce::String escaped;
    const auto* bytes = text.toRawUTF8();

    for (size_t i = 0; i < text.getNumBytesAsUTF8(); ++i)
    {
        const auto c = static_cast<unsigned char> (bytes[i]);

        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == '.' || c == '~' || c == '(' || c == ')')
            escaped << (char) c;
        else
            escaped << "%" << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
    }

    return escaped;
}

juce::String CommunityService::escapeJsonText (const juce::String& text)
{
    juce::String escaped;

    for (auto c : text)
    {
        switch (c)
        {
            case '"':  escaped << "\\\""; break;
            case '\\': escaped << "\\\\"; break;
            case '\b': escaped << "\\b"; break;
            case '\f': escaped << "\\f"; break;
            case '\n': escaped << "\\n"; break;
            case '\r': escaped << "\\r"; break;
            case '\t': escaped << "\\t"; break;
            default:
                if (c < 0x20)
                    escaped << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
                else
                    escaped << juce::String::charToString (c);
        }
    }

    return escaped;
}
