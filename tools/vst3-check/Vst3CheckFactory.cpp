// The processor of the VST3 build made for the plug-in check. With the framework's default
// buses, both inactive, a validator renders its audio tests on no channels and exercises
// nothing; here the stereo output is active from creation, so every audio test really renders.
// The wave tables are ready before the processor is handed over, for the same reason: while
// they load, the processor plays silence.

#include "processor/VeltAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = new VeltAudioProcessor (VeltAudioProcessor::InitialBuses::activeOutput);

    while (processor->isLoadingWaveTables())
        juce::Thread::sleep (5);

    return processor;
}
