#include "engine/VeltCore.h"

void VeltCore::initOscillators() noexcept
{
}

void VeltCore::resetOscillators() noexcept
{
}

void VeltCore::stepOscillatorPitches() noexcept
{
}

void VeltCore::runOscillators (float inputLeft, float inputRight) noexcept
{
}
