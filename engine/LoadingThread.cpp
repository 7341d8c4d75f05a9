#include "engine/LoadingThread.h"

#include "engine/VeltCore.h"

LoadingThread::LoadingThread (VeltCore& coreToLoad, double buildSampleRate)
    : juce::Thread ("LoadingThread"), core (coreToLoad), sampleRate (buildSampleRate)
{
}

LoadingThread::~LoadingThread()
{
    // The build is never interrupted: it owns half-written tables until it ends.
    stopThread (-1);
}

void LoadingThread::run()
{
    core.acquireWaveTables (sampleRate);
}
