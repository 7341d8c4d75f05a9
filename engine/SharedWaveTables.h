#pragma once

#include "engine/WaveTables.h"

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <mutex>

/** The process-wide WaveTables, shared by every VeltCore and counted by holders.

    The first holder builds them (from the wave cache, else by generation
    followed by a cache write); a holder that arrives while another thread is
    building waits until the tables are complete; the last release frees them,
    and a later holder builds them again at its own rate. All state changes
    happen under one mutex; the build itself runs outside it.

    Any thread but the audio thread, which only reads the tables of a share it holds.
*/
class SharedWaveTables
{
public:
    static SharedWaveTables& getInstance();

    /** Takes one share, building the tables for the sample rate when none exist, from the wave
        cache in cacheFolder or by generation followed by a cache write there. False (and no
        share taken) when the memory for them cannot be had. */
    bool acquire (double sampleRate, const juce::File& cacheFolder);

    /** Gives one share back; the last one frees the tables. */
    void release();

    /** Holders whose acquire has completed and who have not released. */
    int getInstanceCount() const;

    bool isReady() const;

    /** The tables; complete and unchanging while the caller holds a share. */
    const WaveTables& getTables() const noexcept { return tables; }

private:
    enum class State
    {
        empty,
        building,
        ready
    };

    bool build (double sampleRate, const juce::File& cacheFolder);

    mutable std::mutex mutex;
    std::condition_variable stateChanged;
    State state = State::empty;
    int instanceCount = 0;
    WaveTables tables;
};
