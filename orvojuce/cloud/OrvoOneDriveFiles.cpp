// Drive items by path: metadata, uploads, the blocking save, downloads and the operations
// the OneDrive provider does not offer.

#include "orvojuce/cloud/OrvoOneDriveProvider.h"

#include "orvojuce/cloud/BearerRequest.h"
#include "orvojuce/cloud/CloudPath.h"
#include "orvojuce/net/EndpointGuard.h"
#include "orvojuce/net/HttpClient.h"

#include <limits>

namespace orvojuce
{
namespace
{
    const char* const emptyPath = "File path cannot be empty.";
    const char* const downloadFailed = "Failed to download file content.";

    constexpr int blockingTimeoutMs = 15000;
    constexpr int downloadTimeoutMs = 30000;

    OrvoCloudStorageProvider::FileInfo fileInfoOf (const juce::DynamicObject& item)
    {
        OrvoCloudStorageProvider::FileInfo info;
        info.name = item.getProperty ("name").toString();
        info.id = item.getProperty ("@microsoft.graph.downloadUrl").toString();
        info.modifiedTime = juce::Time::fromISO8601 (item.getProperty ("lastModifiedDateTime").toString());
        info.size = (juce::int64) item.getProperty ("size");
        info.isFolder = item.hasProperty ("folder");
        return info;
    }

    juce::StringPairArray contentHeaders()
    {
        juce::StringPairArray headers;
        headers.set ("Content-Type", "application/octet-stream");
        return headers;
    }

    /** A download address authorises itself, so it may lead anywhere on the web, but only
        over https (or to a loopback host) and never to a local file. */
    bool isDownloadAddress (const juce::String& address)
    {
        for (auto p = address.getCharPointer(); ! p.isEmpty(); ++p)
            if (*p <= ' ' || *p == 127)
                return false;

        return EndpointGuard::isAllowedEndpoint (address);
    }
}

std::optional<juce::String> OrvoOneDriveProvider::encodePath (const juce::String& path)
{
    const auto pieces = CloudPath::splitServicePath (path);

    if (! pieces.has_value())
        return std::nullopt;

    juce::StringArray escaped;

    for (const auto& piece : *pieces)
        escaped.add (juce::URL::addEscapeChars (piece, false));

    return escaped.joinIntoString ("/");
}

void OrvoOneDriveProvider::getItemMetadata (const juce::String& path, MetadataCallback callback)
{
    const auto encoded = encodePath (path);

    if (! encoded.has_value())
    {
        postIfSet (std::move (callback), false, FileInfo());
        return;
    }

    makeApiRequest (itemUrl (*encoded), "GET", {}, {}, [callback = std::move (callback)] (bool ok, int, juce::var json)
    {
        const auto* item = json.getDynamicObject();

        // A missing item, a failed renewal and a lost connection look alike here.
        if (ok && item != nullptr)
            callIfSet (callback, true, fileInfoOf (*item));
        else
            callIfSet (callback, false, FileInfo());
    });
}

void OrvoOneDriveProvider::uploadToCloud (const juce::String& path, const juce::MemoryBlock& data, ResultCallback callback)
{
    if (path.isEmpty())
    {
        postIfSet (std::move (callback), false, juce::String (emptyPath));
        return;
    }

    const auto encoded = encodePath (path);

    // A ".." piece would make the service's address name another item.
    if (! encoded.has_value())
    {
        postIfSet (std::move (callback), false, juce::String ("Invalid file path"));
        return;
    }

    makeApiRequest (itemUrl (*encoded, ":/content"), "PUT", contentHeaders(), data,
                    [path, callback = std::move (callback)] (bool ok, int status, juce::var json)
    {
        if (ok)
            postIfSet (callback, true, juce::String ("Upload successful"));
        else
            postIfSet (callback, false, "Upload failed for file: " + path + ". Status: " + juce::String (status)
                                            + ", Response: " + juce::JSON::toString (json));
    });
}

bool OrvoOneDriveProvider::saveFileBlocking (const juce::String& path, const juce::MemoryBlock& data)
{
    const auto encoded = encodePath (path);
    const auto held = tokens.getTokens();

    if (path.isEmpty() || ! encoded.has_value() || held.accessToken.isEmpty()
        || juce::Time::currentTimeMillis() >= held.tokenExpiry)
        return false;

    const auto url = itemUrl (*encoded, ":/content");

    if (! isGraphUrl (url))
        return false;

    auto request = BearerRequest::make (url, "PUT", contentHeaders(), data, held.accessToken, blockingTimeoutMs, { "PUT" });

    // An empty file is still a body, of length 0; curl announces a length only for bytes.
    if (data.isEmpty())
        request.headers.emplace_back ("Content-Length", "0");

    return HttpClient().send (request).ok;
}

void OrvoOneDriveProvider::describeCloudCopy (const juce::String& path, FileInfoCallback callback)
{
    getItemMetadata (path, std::move (callback));
}

void OrvoOneDriveProvider::downloadCloudCopy (const juce::String&, const FileInfo& info, DataCallback callback)
{
    launchBackground ([provider = self(), address = info.id, callback = std::move (callback)]
    {
        if (! isDownloadAddress (address))
        {
            postIfSet (callback, false, juce::MemoryBlock(), juce::String (downloadFailed));
            return;
        }

        // No header fields at all: the address carries its own authorisation, and the
        // bearer must never reach the host it names.
        HttpRequest request;
        request.url = address;
        request.timeoutMs = downloadTimeoutMs;
        request.maxBodyBytes = std::numeric_limits<size_t>::max();
        request.followRedirectsToOtherHosts = true;

        auto response = HttpClient().send (request);

        if (response.ok)
            postIfSet (callback, true, std::move (response.body), juce::String());
        else
            postIfSet (callback, false, juce::MemoryBlock(), juce::String (downloadFailed));
    });
}

void OrvoOneDriveProvider::loadFromCloud (const juce::String& path, DataCallback callback)
{
    if (path.isEmpty())
    {
        postIfSet (std::move (callback), false, juce::MemoryBlock(), juce::String (emptyPath));
        return;
    }

    getItemMetadata (path, [provider = self(), path, callback = std::move (callback)] (bool ok, FileInfo info)
    {
        if (ok)
            provider->downloadCloudCopy (path, info, callback);
        else
            postIfSet (callback, false, juce::MemoryBlock(), juce::String ("File not found or metadata request failed."));
    });
}

void OrvoOneDriveProvider::listFiles (const juce::String&, ListCallback callback)
{
    postIfSet (std::move (callback), false, juce::Array<FileInfo>(), juce::String (notImplementedText));
}

void OrvoOneDriveProvider::uploadFile (const juce::String&, const juce::MemoryBlock&, const juce::String&, ResultCallback callback)
{
    postIfSet (std::move (callback), false, juce::String (notImplementedText));
}

void OrvoOneDriveProvider::downloadFile (const juce::String&, DataCallback callback)
{
    postIfSet (std::move (callback), false, juce::MemoryBlock(), juce::String (notImplementedText));
}

void OrvoOneDriveProvider::deleteFile (const juce::String&, ResultCallback callback)
{
    postIfSet (std::move (callback), false, juce::String (notImplementedText));
}

void OrvoOneDriveProvider::createFolder (const juce::String&, const juce::String&, ResultCallback callback)
{
    postIfSet (std::move (callback), false, juce::String (notImplementedText));
}

}
