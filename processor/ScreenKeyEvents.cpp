#include "processor/ScreenKeyEvents.h"

#include "engine/VeltCore.h"

namespace
{
constexpr int keyBreathOn = 100;
constexpr int keyBreathOff = 0;
constexpr int channelPressureNumber = 96;
}

namespace ScreenKeyEvents
{
void noteOn (VeltCore& core, int midiChannel, int midiNoteNumber, float velocity)
{
    const auto breath = core.getBreathController();

    if (breath < channelPressureNumber)
        core.handleController (midiChannel, breath, keyBreathOn, 0);

    core.pushNote (0, (uint32_t) (midiChannel & 15), midiNoteNumber & 255, (int32_t) (velocity * 127.0f) & 255);
}

void noteOff (VeltCore& core, int midiChannel, int midiNoteNumber)
{
    core.pushNote (0, (uint32_t) (midiChannel & 15), midiNoteNumber & 255, 0);

    const auto breath = core.getBreathController();

    if (breath < channelPressureNumber)
        core.handleController (midiChannel, breath, keyBreathOff, 0);
}
}
