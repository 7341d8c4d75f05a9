// The plug-in's processor factory, which the framework's wrappers call. Apart from the editor
// entry so that a build for another wrapper can make its processor its own way.

#include "processor/VeltAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VeltAudioProcessor();
}
