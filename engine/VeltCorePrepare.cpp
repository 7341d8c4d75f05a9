#include "engine/VeltCore.h"

void VeltCore::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
}
