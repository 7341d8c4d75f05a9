#pragma once

#include "CloudSession.h"

#include <utility>

namespace velt::test
{
/** The answers of one load, in order, each as (success, the bytes or the failure text). */
struct LoadCalls
{
    std::vector<std::pair<bool, juce::String>> calls;

    /** How many came before loadFile returned. */
    size_t insideTheCall = 0;
    bool onMessageThread = true;
};

/** The upload reports of a provider, from whichever thread they come. */
class SyncReports
{
public:
    using SyncStatus = OrvoCloudStorageProvider::SyncStatus;
    using Receiver = std::function<void (SyncStatus, const juce::String&)>;

    /** A receiver for onSyncStatusChanged that records here, after calling onReport. */
    Receiver receiver() const;

    /** Every report so far as "<status value> <text>", in arrival order. */
    juce::StringArray get() const;

    bool contains (const juce::String& report) const { return get().contains (report); }

    /** Called on the reporting thread before a report is recorded; set it before the
        reports it must see. */
    Receiver onReport;

private:
    struct Shared
    {
        juce::CriticalSection lock;
        juce::StringArray reports;
    };

    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
};

/** A cloud provider with a cache in a temporary folder, signed in to the substitute: what
    the cache and sync cases need of either service. */
class CloudSide
{
public:
    virtual ~CloudSide() = default;

    virtual CloudSession& getSession() = 0;
    virtual OrvoCachedCloudProvider& getProvider() = 0;

    /** How many owners the provider has: 1 when no background work holds it. */
    virtual long countHolders() const = 0;

    /** A cloud copy of path with content, modified at a whole second in the past; that time. */
    virtual juce::Time seedCloudCopy (const juce::String& path, const juce::MemoryBlock& content) = 0;

    /** The content of the cloud copy at path (empty when there is none). */
    virtual juce::MemoryBlock cloudContent (const juce::String& path) = 0;

    /** How many uploads of file content reached the service. */
    virtual int countUploads() = 0;

    /** The next metadata request, or the next download, fails at the service. */
    virtual void failNextMetadata() = 0;
    virtual void failNextDownload() = 0;

    /** What a load hears of a failed download when no cached copy was delivered. */
    virtual juce::String downloadFailureText() const = 0;

    /** Uploads of these paths are stored but answered only once a later call leaves them
        out; false when the service side cannot hold them. */
    virtual bool holdUploads (const juce::StringArray& paths) = 0;

    /** Signs in again after the service forgot everything; the cache is emptied. */
    virtual void reset() = 0;

    juce::File cacheFile (const juce::String& path) const { return cacheRoot.getChildFile (path); }

    /** A cache file written as a save would leave it, with its folders. */
    bool writeCacheFile (const juce::String& path, const juce::String& text) const
    {
        return cacheFile (path).getParentDirectory().createDirectory().wasOk() && cacheFile (path).replaceWithText (text);
    }

    /** A load, run until each of its steps has run and no background work holds the provider. */
    LoadCalls load (const juce::String& path);

    /** Runs the message loop until no background work holds the provider. */
    bool drain();

    bool pumpUntil (const std::function<bool()>& done) { return getSession().pumpUntil (done); }

    SyncReports reports;

protected:
    /** Gives provider its cache below the session's home and the report receiver. */
    void attach (OrvoCachedCloudProvider& provider);

    juce::File cacheRoot;
};

struct CloudSideCase
{
    const char* label;
    std::function<std::unique_ptr<CloudSide>()> make;
};

inline void PrintTo (const CloudSideCase& sideCase, std::ostream* stream) { *stream << sideCase.label; }

/** OneDrive and Google Drive. */
std::vector<CloudSideCase> cloudSideCases();

/** For parameterised test names. */
std::string labelOf (const ::testing::TestParamInfo<CloudSideCase>& info);
}
