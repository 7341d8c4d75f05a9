#pragma once

#include "orvojuce/cloud/CloudTokenStore.h"
#include "orvojuce/cloud/OrvoGoogleDriveProvider.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/cloud/CloudServices.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace velt::test
{
using orvojuce::OrvoCloudStorageProvider;
using orvojuce::OrvoGoogleDriveProvider;
using AuthStatus = OrvoCloudStorageProvider::AuthStatus;
using FileInfo = OrvoCloudStorageProvider::FileInfo;

/** What the callbacks of one operation were called with (the last call's values). */
struct Answer
{
    int calls = 0;
    bool ok = false;
    juce::String text;
    juce::MemoryBlock data;
    juce::Array<FileInfo> files;
    FileInfo info;
    bool onMessageThread = true;
};

/** Hands out callbacks of every shape that record into one Answer. */
class Answers
{
public:
    OrvoCloudStorageProvider::ResultCallback result();
    OrvoCloudStorageProvider::DataCallback data();
    OrvoCloudStorageProvider::ListCallback list();
    OrvoGoogleDriveProvider::FileInfoCallback info();

    const Answer& get() const noexcept { return *answer; }
    const Answer* operator->() const noexcept { return answer.get(); }

private:
    static void note (Answer& answer);

    std::shared_ptr<Answer> answer = std::make_shared<Answer>();
};

/** Block equality that an empty block survives (JUCE compares even empty ones with memcmp). */
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b);

juce::MemoryBlock bytesOf (const juce::String& text);

/** One test's world: a temporary HOME (so the token file lands there), the message thread,
    the cloud substitute and a Google Drive provider on it. */
class GoogleDriveSession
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

    /** Runs the message loop until answers has been called `calls` times and every piece
        of background work of the provider has let go of it; false when that takes over 30 s. */
    bool settle (const Answers& answers, int calls = 1);

    /** Starts an operation on callbacks of one Answers and settles it: the answer must come
        later than the call, exactly once, on the message thread. */
    Answer answerOf (const std::function<void (Answers&)>& start);

    /** The same without an answer to wait for. */
    bool drain();

    /** Runs the message loop until done() holds; false when that takes over 30 s. */
    bool pumpUntil (const std::function<bool()>& done);

    /** From now on the request lists below leave out what came before. */
    void forgetRequests();

    /** The requests whose target starts with prefix, in arrival order. */
    std::vector<RecordedRequest> requestsTo (const juce::String& prefix);

    /** The requests that reached a Drive path. */
    std::vector<RecordedRequest> driveRequests() { return requestsTo ("/google-drive/"); }
    std::vector<RecordedRequest> tokenRequests() { return requestsTo ("/google-oauth/token"); }

    /** The substitute's Drive items, in creation order. */
    juce::Array<juce::var> driveItems();

    /** The item named name under parent, or a void var. */
    juce::var findItem (const juce::String& name, const juce::String& parent = "root");

    juce::String seedFile (const juce::String& name, const juce::MemoryBlock& content, const juce::String& parent = "root");
    juce::String seedFolder (const juce::String& name, const juce::String& parent = "root");

    /** The base address of a port on which nothing listens. */
    static juce::String closedBase();

    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI messageThread;
    CloudServices services;
    const orvojuce::CloudEndpoints endpoints = services.getEndpoints();
    std::shared_ptr<OrvoGoogleDriveProvider> provider = makeProvider (endpoints);

private:
    size_t forgottenRequests = 0;
};
}
