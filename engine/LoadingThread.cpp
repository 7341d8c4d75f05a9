#include "engine/LoadingThread.h"

#include "engine/VeltCore.h"

#include <condition_variable>
#include <mutex>

namespace
{
struct LoadingHold
{
    std::mutex mutex;
    std::condition_variable released;
    bool held = false;

    static LoadingHold& get()
    {
        static LoadingHold hold;
        return hold;
    }
};
}

LoadingThread::LoadingThread (VeltCore& coreToLoad, double buildSampleRate, juce::File folder)
    : juce::Thread ("LoadingThread"), core (coreToLoad), sampleRate (buildSampleRate), cacheFolder (std::move (folder))
{
}

LoadingThread::~LoadingThread()
{
    // The build is never interrupted: it owns half-written tables until it ends.
    stopThread (-1);
}

void LoadingThread::run()
{
    {
        auto& hold = LoadingHold::get();
        std::unique_lock<std::mutex> lock (hold.mutex);
        hold.released.wait (lock, [&hold] { return ! hold.held; });
    }

    core.acquireWaveTables (sampleRate, cacheFolder);
}

void LoadingThread::holdAll()
{
    const std::lock_guard<std::mutex> lock (LoadingHold::get().mutex);
    LoadingHold::get().held = true;
}

void LoadingThread::releaseAll()
{
    auto& hold = LoadingHold::get();

    {
        const std::lock_guard<std::mutex> lock (hold.mutex);
        hold.held = false;
    }

    hold.released.notify_all();
}
