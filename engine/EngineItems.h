#pragma once

#include <cstdint>

/** A store into a DSP variable at a sample time, carried by the core's data ring. */
struct DataItem
{
    void* target = nullptr;
    uint64_t word = 0;  // stored whole when non-zero (pointer installs)
    uint32_t value = 0; // bits of a 32-bit integer or float, stored when word is 0
    uint32_t time = 0;  // sample offset within the block
};

/** A note or a ramp request, carried by the core's event ring. */
struct EventItem
{
    uint32_t time = 0;    // sample offset within the block
    uint32_t channel = 0; // carried, not used
    int32_t note = 0;     // 0..127; allNotesOff for all notes off
    int32_t velocity = 0; // 0 is a note-off
    float* rampTarget = nullptr; // set for a ramp request: note and velocity are then ignored
    float rampValue = 0.0f;
    float rampSeconds = 0.0f;
    // When set, the ramp's time is read from this DSP variable as the audio thread starts it,
    // so that callers on other threads never read the audio thread's state.
    const float* rampSecondsFrom = nullptr;

    static constexpr int32_t allNotesOff = 128;
};
