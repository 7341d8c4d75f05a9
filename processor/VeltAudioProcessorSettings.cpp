#include "processor/VeltAudioProcessor.h"

// Processor settings file and language. Minimal bodies until the settings
// classes are in place.

void VeltAudioProcessor::loadSettings()
{
}

void VeltAudioProcessor::saveSettings()
{
}
