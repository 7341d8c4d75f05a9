#include "processor/VeltAudioProcessor.h"

// Host state. Minimal bodies until the program library provides the program tree.

void VeltAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    destination.reset();
}

void VeltAudioProcessor::setStateInformation (const void*, int)
{
}
