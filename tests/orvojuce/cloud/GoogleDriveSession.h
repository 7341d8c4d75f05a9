#pragma once

#include "CloudSession.h"

#include "orvojuce/cloud/CloudTokenStore.h"
#include "orvojuce/cloud/OrvoGoogleDriveProvider.h"

namespace velt::test
{
using orvojuce::OrvoGoogleDriveProvider;

/** A session with a Google Drive provider on the substitute. */
class GoogleDriveSession : public ProviderSession<OrvoGoogleDriveProvider>
{
public:
    GoogleDriveSession();

    /** A provider on these endpoints with the substitute's registration. */
    std::shared_ptr<OrvoGoogleDriveProvider> makeProvider (const orvojuce::CloudEndpoints& endpointsToUse) const;

    /** The token file the providers use. */
    orvojuce::CloudTokenStore tokenStore() const;

    /** Tokens issued by the substitute, handed to the provider as a sign-in would. */
    CloudServices::Tokens signIn (int expiresInSeconds = 3600);

    /** Tokens issued by the substitute but stored as already expired here; the provider is
        made again so that it reads them back. */
    CloudServices::Tokens storeExpired (const juce::String& refreshToken = {});

    /** The requests that reached a Drive path. */
    std::vector<RecordedRequest> driveRequests() { return requestsTo ("/google-drive/"); }
    std::vector<RecordedRequest> tokenRequests() { return requestsTo ("/google-oauth/token"); }

    /** The substitute's Drive items, in creation order. */
    juce::Array<juce::var> driveItems();

    /** The item named name under parent, or a void var. */
    juce::var findItem (const juce::String& name, const juce::String& parent = "root");

    juce::String seedFile (const juce::String& name, const juce::MemoryBlock& content, const juce::String& parent = "root");
    juce::String seedFolder (const juce::String& name, const juce::String& parent = "root");
};
}
