#pragma once

#include "CloudSession.h"

#include "orvojuce/cloud/CloudTokenStore.h"
#include "orvojuce/cloud/OrvoOneDriveProvider.h"

namespace velt::test
{
using orvojuce::OrvoOneDriveProvider;

/** A session with a OneDrive provider on the substitute. */
class OneDriveSession : public ProviderSession<OrvoOneDriveProvider>
{
public:
    OneDriveSession();

    std::shared_ptr<OrvoOneDriveProvider> makeProvider (const orvojuce::CloudEndpoints& endpointsToUse) const;

    /** The token file the providers use. */
    static orvojuce::CloudTokenStore tokenStore();

    /** Tokens issued by the substitute, handed to the provider as a sign-in would. */
    CloudServices::Tokens signIn();

    /** Tokens issued by the substitute but stored as already expired here; the provider is
        made again so that it reads them back. */
    CloudServices::Tokens storeExpired (const juce::String& refreshToken = {});

    std::vector<RecordedRequest> graphRequests() { return requestsTo ("/microsoft-graph/"); }
    std::vector<RecordedRequest> tokenRequests() { return requestsTo ("/microsoft-login/"); }
    std::vector<RecordedRequest> downloads() { return requestsTo ("/download/"); }

    /** Scripts one answer; the test fails when the substitute does not take it. */
    void script (const ScriptedAnswer& answer);

    /** A Graph file at path (modifiedMs 0: now), stored as an upload would store it. */
    void seedItem (const juce::String& path, const juce::MemoryBlock& content, juce::int64 modifiedMs = 0);
    void seedFolder (const juce::String& path);

    /** The substitute's Graph item at path, or a void var. */
    juce::var graphItem (const juce::String& path);
    juce::MemoryBlock graphContent (const juce::String& path);

    /** Requests that reached the download prefix with an Authorization header. */
    juce::var leaks();

    /** Uploads to these decoded paths are stored at once but answered only when a later
        call leaves their path out. */
    void holdUploads (const juce::StringArray& paths);

    /** The Graph address of a path below the item root. */
    juce::String graphUrl (const juce::String& tail) const;
};
}
