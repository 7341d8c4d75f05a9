#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The horizontal moves of one drag and the velocity at its end: each mouse event after the
    press records the move and the time since the event before it in two 32-slot rings, and
    the velocity is taken over the newest samples that span 100 ms (at most 32 of them). A
    press starts afresh, so a short flick never borrows samples of an earlier drag. */
class FlickTracker
{
public:
    static constexpr int ringSize = 32;
    static constexpr int windowMs = 100;

    /** The press: forgets every sample. */
    void start (int x, juce::int64 timeMs) noexcept;

    /** A later event: records its move and time from the previous event. */
    void add (int x, juce::int64 timeMs) noexcept;

    /** Pixels per millisecond (positive to the right) over the newest samples, walking back
        until they span windowMs or the samples run out; 0 when no time has passed. */
    float getVelocity() const noexcept;

    int getNumSamples() const noexcept { return sampleCount; }

private:
    int lastX = 0;
    juce::int64 lastTime = 0;
    std::array<int, ringSize> dx {};
    std::array<int, ringSize> dt {};
    int writeIndex = 0;
    int sampleCount = 0;
};
