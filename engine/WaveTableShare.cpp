#include "engine/WaveTableShare.h"

#include "engine/SharedWaveTables.h"

bool WaveTableShare::acquire (double sampleRate, const juce::File& cacheFolder)
{
    std::lock_guard<std::mutex> lock (mutex);

    if (! held.load (std::memory_order_relaxed))
        held.store (SharedWaveTables::getInstance().acquire (sampleRate, cacheFolder), std::memory_order_release);

    return held.load (std::memory_order_relaxed);
}

void WaveTableShare::release()
{
    std::lock_guard<std::mutex> lock (mutex);

    if (held.exchange (false, std::memory_order_acq_rel))
        SharedWaveTables::getInstance().release();
}
