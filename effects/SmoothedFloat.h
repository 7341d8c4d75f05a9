#pragma once

/** A one-pole glide: events write target, the audio thread moves current once per sample. */
struct SmoothedFloat
{
    float target = 0.0f;
    float current = 0.0f;
    float k = 0.0f;

    void advance() noexcept                         { current = current * k + (1.0f - k) * target; }

    /** Advances towards the larger of target and floor; used to force a bypass without touching target. */
    void advanceAtLeast (float floor) noexcept
    {
        const auto goal = target > floor ? target : floor;
        current = current * k + (1.0f - k) * goal;
    }
};
