#pragma once

#include "processor/VeltAudioProcessor.h"

#include <functional>

/** Posted from the thread where a community download ended; tells the listeners on
    the message thread. Does nothing once the processor is gone. */
class PatchDownloadedMessage : public juce::CallbackMessage
{
public:
    PatchDownloadedMessage (VeltAudioProcessor& processor, int patchIndex);
    void messageCallback() override;

private:
    juce::WeakReference<VeltAudioProcessor> processor;
    int patchIndex;
};

/** Posted when the requested patch's data was already held; same delivery as a download. */
class PatchAlreadyDownloadedMessage : public juce::CallbackMessage
{
public:
    PatchAlreadyDownloadedMessage (VeltAudioProcessor& processor, int patchIndex);
    void messageCallback() override;

private:
    juce::WeakReference<VeltAudioProcessor> processor;
    int patchIndex;
};

/** Posted after the community list changed. After a fetch, installRecords puts the
    fetched records into the processor's lists on the message thread before the
    listeners hear of it. */
class PatchListUpdatedMessage : public juce::CallbackMessage
{
public:
    using InstallRecords = std::function<void (VeltAudioProcessor&)>;

    explicit PatchListUpdatedMessage (VeltAudioProcessor& processor, InstallRecords installRecords = {});
    void messageCallback() override;

private:
    juce::WeakReference<VeltAudioProcessor> processor;
    InstallRecords installRecords;
};

/** Posted by the upload task's thread with the result to show. Shows an OK alert over
    the open editor's root view; with no editor open the result is dropped. */
class UploadResultMessage : public juce::CallbackMessage
{
public:
    UploadResultMessage (VeltAudioProcessor& processor, juce::String title, juce::String text);
    void messageCallback() override;

private:
    juce::WeakReference<VeltAudioProcessor> processor;
    juce::String title, text;
};
