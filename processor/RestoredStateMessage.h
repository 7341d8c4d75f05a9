#pragma once

#include "processor/VeltAudioProcessor.h"

/** Carries the user-interface values of a restored host state to the message thread, where
    the processor hands them to its listeners and the open editor. Does nothing once the
    processor is gone. */
class RestoredStateMessage : public juce::CallbackMessage
{
public:
    RestoredStateMessage (VeltAudioProcessor& processor, VeltAudioProcessor::RestoredState state);
    void messageCallback() override;

private:
    juce::WeakReference<VeltAudioProcessor> processor;
    VeltAudioProcessor::RestoredState state;
};
