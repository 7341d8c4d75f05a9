#include "engine/VeltCore.h"

void VeltCore::initModulation() noexcept
{
}

void VeltCore::resetModulation() noexcept
{
}

void VeltCore::stepVibratoFilter() noexcept
{
}

void VeltCore::stepGlide() noexcept
{
}

void VeltCore::stepPitchSum() noexcept
{
}

void VeltCore::stepModulationMatrix() noexcept
{
}

void VeltCore::stepEnvelopes() noexcept
{
}

void VeltCore::stepLfos() noexcept
{
}

bool VeltCore::areEnvelopesIdle() const noexcept
{
    return true;
}
