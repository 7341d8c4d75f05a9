#include "engine/VeltCore.h"

void VeltCore::initOutputStage() noexcept
{
}

void VeltCore::resetOutputStage() noexcept
{
}

void VeltCore::decimatePaths() noexcept
{
}

void VeltCore::stepOutputStage() noexcept
{
}
