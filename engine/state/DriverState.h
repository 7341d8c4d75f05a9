#pragma once

#include "engine/state/VoicePlan.h"

#include <atomic>
#include <cstdint>

/** Variables of the render driver: which path the next block takes, and what the
    voice computes in the chunk being rendered. */
struct DriverState
{
    int32_t activeSamples;      // samples still to render on the active path
    int32_t releaseTailSamples; // 1 + int (0.2 * sampleRate)
    uint8_t egsIdle;            // all envelopes were idle at the end of the last active block
    std::atomic<int32_t> notePending; // set by pushNote, taken by the render
    VoicePlan plan;             // what the voice computes in the current chunk
};
