#pragma once

#include "orvojuce/cloud/CloudTokenStore.h"
#include "orvojuce/cloud/OrvoOneDriveProvider.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/cloud/CloudServices.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace velt::test::onedrive
{
using orvojuce::OrvoCloudStorageProvider;
using orvojuce::OrvoOneDriveProvider;
using AuthStatus = OrvoCloudStorageProvider::AuthStatus;
using FileInfo = OrvoCloudStorageProvider::FileInfo;

/** What the callbacks of one operation were called with (the last call's values). */
struct Answer
{
    int calls = 0;
    bool ok = false;
    int status = -1;
    juce::String text;
    juce::var json;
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
    OrvoOneDriveProvider::MetadataCallback info();
    OrvoOneDriveProvider::ApiCallback api();

    const Answer& get() const noexcept { return *answer; }
    const Answer* operator->() const noexcept { return answer.get(); }

    /** No callback handed out is held anywhere any more: whatever was posted has run or
        has been dropped. */
    bool allReleased() const noexcept { return answer.use_count() == 1; }

private:
    static void note (Answer& answer);

    std::shared_ptr<Answer> answer = std::make_shared<Answer>();
};

/** Block equality that an empty block survives (JUCE compares even empty ones with memcmp). */
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b);

juce::MemoryBlock bytesOf (const juce::String& text);

/** One test's world: a temporary HOME (so the token file lands there), the message thread,
    the cloud substitute and a OneDrive provider on it. */
class OneDriveSession
{
public:
    std::shared_ptr<OrvoOneDriveProvider> makeProvider (const orvojuce::CloudEndpoints& endpointsToUse) const;

    /** The token file the providers use. */
    static orvojuce::CloudTokenStore tokenStore();

    /** Tokens issued by the substitute, handed to the provider as a sign-in would. */
    CloudServices::Tokens signIn();

    /** Tokens issued by the substitute but stored as already expired here; the provider is
        made again so that it reads them back. */
    CloudServices::Tokens storeExpired (const juce::String& refreshToken = {});

    /** Runs the message loop until answers has been called `calls` times, none of its
        callbacks is held any more and no thread holds the provider; false after 30 s. */
    bool settle (const Answers& answers, int calls = 1);

    /** Runs the message loop until done is true; false after 30 s. */
    bool pumpUntil (const std::function<bool()>& done);

    /** From now on the request lists below leave out what came before. */
    void forgetRequests();

    /** The requests whose target starts with prefix, in arrival order. */
    std::vector<RecordedRequest> requestsTo (const juce::String& prefix);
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

    /** Uploads to these decoded paths are stored but answered only after release. */
    void holdUploads (const juce::StringArray& paths);

    /** The Graph address of a path below the item root. */
    juce::String graphUrl (const juce::String& tail) const;

    /** The base address of a port on which nothing listens. */
    static juce::String closedBase();

    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI messageThread;
    CloudServices services;
    const orvojuce::CloudEndpoints endpoints = services.getEndpoints();
    std::shared_ptr<OrvoOneDriveProvider> provider = makeProvider (endpoints);

private:
    size_t forgottenRequests = 0;
};
}
