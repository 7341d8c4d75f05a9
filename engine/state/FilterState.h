#pragma once

#include <cstdint>

/** Filter 1, filter 2, Filter 3 and routing buffer variables; used by VeltCoreFilters.cpp. */
struct FilterState
{
};
