#pragma once

#include "orvojuce/net/HttpClient.h"
#include "processor/VeltAudioProcessor.h"

/** The community list fetch: one request and parse per start, the result installed on the
    message thread. stop (also run by the destructor) ends a request in progress and waits
    for the thread. */
class VeltAudioProcessor::FetchPatchDataThread : public juce::Thread
{
public:
    explicit FetchPatchDataThread (VeltAudioProcessor& processor);
    ~FetchPatchDataThread() override;

    void run() override;

    /** Ends the request in progress, if any, waits for the thread and keeps it from fetching again. */
    void stop();

    /** The client of the list request, which only this thread uses. */
    orvojuce::HttpClient& getClient() noexcept { return client; }

private:
    VeltAudioProcessor& processor;
    orvojuce::HttpClient client;
};
