#include "engine/VeltCore.h"

void VeltCore::initNotes() noexcept
{
}

void VeltCore::resetNotes() noexcept
{
}

void VeltCore::applyNote (int32_t note, int32_t velocity) noexcept
{
}

bool VeltCore::isKeyHeld() const noexcept
{
    return false;
}

void VeltCore::handleController (int32_t channel, int32_t number, int32_t value, uint32_t time) noexcept
{
}

void VeltCore::handlePitchBend (int32_t value, uint32_t time) noexcept
{
}

void VeltCore::handleMidiMessage (int32_t status, int32_t data1, int32_t data2, uint32_t time) noexcept
{
}

void VeltCore::setBreathController (int32_t number) noexcept
{
}

void VeltCore::setVibratoController (int32_t number) noexcept
{
}

void VeltCore::setGlideController (int32_t number) noexcept
{
}

void VeltCore::setBreathLsb (int32_t value) noexcept
{
}
