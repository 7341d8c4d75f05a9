#include "engine/SharedWaveTables.h"

#include "engine/WaveCache.h"

SharedWaveTables& SharedWaveTables::getInstance()
{
    static SharedWaveTables instance;
    return instance;
}

bool SharedWaveTables::acquire (double sampleRate, const juce::File& cacheFolder)
{
    std::unique_lock<std::mutex> lock (mutex);
    stateChanged.wait (lock, [this] { return state != State::building; });

    if (state == State::empty)
    {
        state = State::building;
        lock.unlock();
        const auto built = build (sampleRate, cacheFolder);
        lock.lock();

        state = built ? State::ready : State::empty;
        stateChanged.notify_all();

        if (! built)
            return false;
    }

    ++instanceCount;
    return true;
}

void SharedWaveTables::release()
{
    std::lock_guard<std::mutex> lock (mutex);

    if (instanceCount == 0 || --instanceCount > 0)
        return;

    tables.freeWaveTables();
    tables.freeHarmonicCounts();
    state = State::empty;
}

int SharedWaveTables::getInstanceCount() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return instanceCount;
}

bool SharedWaveTables::isReady() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return state == State::ready;
}

bool SharedWaveTables::build (double sampleRate, const juce::File& cacheFolder)
{
    tables.computeHarmonicCounts (sampleRate);

    if (! tables.allocateWaveTables())
    {
        tables.freeHarmonicCounts();
        return false;
    }

    if (! WaveCache::loadWave (tables, cacheFolder))
    {
        tables.generateBasicWaves();
        tables.generateDwgsWaves();
        WaveCache::saveWaveCache (tables, cacheFolder);
    }

    return true;
}
