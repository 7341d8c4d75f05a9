#pragma once

#include "orvojuce/net/HttpClient.h"
#include "processor/VeltAudioProcessor.h"

/** The community list fetch: one request and parse per start, the result installed on the
    message thread. Its destructor ends a request in progress and waits for the thread. */
class VeltAudioProcessor::FetchPatchDataThread : public juce::Thread
{
public:
    explicit FetchPatchDataThread (VeltAudioProcessor& processor);
    ~FetchPatchDataThread() override;

    void run() override;

    /** The client of the list request, which only this thread uses. */
    orvojuce::HttpClient& getClient() noexcept { return client; }

private:
    VeltAudioProcessor& processor;
    orvojuce::HttpClient client;
};
