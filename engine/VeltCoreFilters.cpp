#include "engine/VeltCore.h"

void VeltCore::initFilters() noexcept
{
}

void VeltCore::resetFilters() noexcept
{
}

void VeltCore::runFilters() noexcept
{
}

void VeltCore::stepFilter3() noexcept
{
}
