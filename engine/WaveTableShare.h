#pragma once

#include <atomic>
#include <mutex>

namespace juce { class File; }

/** One core's share of the SharedWaveTables.

    Taken at most once (by the core's loader) and given back at most once: when
    the core goes, or earlier on request. A release that meets an acquire still
    in progress waits for it, so a share is never lost or given back twice, and a
    core whose loader never ran gives nothing back.
*/
class WaveTableShare
{
public:
    WaveTableShare() = default;
    ~WaveTableShare() { release(); }

    WaveTableShare (const WaveTableShare&) = delete;
    WaveTableShare& operator= (const WaveTableShare&) = delete;

    /** Takes the share, building the tables at sampleRate (with the wave cache in cacheFolder)
        when nobody holds them. True when held. */
    bool acquire (double sampleRate, const juce::File& cacheFolder);

    void release();

    bool isHeld() const noexcept { return held.load (std::memory_order_acquire); }

private:
    std::mutex mutex;
    std::atomic<bool> held { false };
};
