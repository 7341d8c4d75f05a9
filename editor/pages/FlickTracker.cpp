#include "editor/pages/FlickTracker.h"

void FlickTracker::start (int x, juce::int64 timeMs) noexcept
{
    writeIndex = 0;
    sampleCount = 0;
    lastX = x;
    lastTime = timeMs;
}

void FlickTracker::add (int x, juce::int64 timeMs) noexcept
{
    dx[(size_t) writeIndex] = x - lastX;
    dt[(size_t) writeIndex] = (int) (timeMs - lastTime);
    writeIndex = (writeIndex + 1) % ringSize;
    ++sampleCount;
    lastX = x;
    lastTime = timeMs;
}

float FlickTracker::getVelocity() const noexcept
{
    const auto available = juce::jmin (sampleCount, ringSize);
    juce::int64 sumDx = 0, sumDt = 0;

    for (int i = 1; i <= available && sumDt < windowMs; ++i)
    {
        const auto slot = (size_t) ((writeIndex - i + ringSize) % ringSize);
        sumDx += dx[slot];
        sumDt += dt[slot];
    }

    return sumDt > 0 ? (float) sumDx / (float) sumDt : 0.0f;
}
