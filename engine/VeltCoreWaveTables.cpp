#include "engine/VeltCore.h"

#include "engine/SharedWaveTables.h"

bool VeltCore::acquireWaveTables (double buildSampleRate, const juce::File& cacheFolder)
{
    return waveTableShare.acquire (buildSampleRate, cacheFolder);
}

void VeltCore::releaseWaveTables()
{
    waveTableShare.release();
}

bool VeltCore::hasWaveTables() const noexcept
{
    return waveTableShare.isHeld();
}

const WaveTables& VeltCore::getWaveTables() const noexcept
{
    return SharedWaveTables::getInstance().getTables();
}
