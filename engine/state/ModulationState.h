#pragma once

#include <cstdint>

/** Envelope, LFO, glide, pitch sum, vibrato filter and modulation matrix variables; used by VeltCoreModulation.cpp. */
struct ModulationState
{
};
