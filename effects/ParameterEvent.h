#pragma once

#include <cstdint>

/** One queued store into a DSP variable of an effect, made by the audio thread. */
struct ParameterEvent
{
    float* target = nullptr;
    float value = 0.0f;
    uint32_t sampleOffset = 0;   // position in the next processed block from which it applies
};

static_assert (sizeof (void*) != 8 || sizeof (ParameterEvent) == 16, "ParameterEvent is 16 bytes on 64-bit");
