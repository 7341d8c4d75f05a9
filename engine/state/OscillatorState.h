#pragma once

#include <cstdint>

/** Oscillator, master phase and bus variables; used by VeltCoreOscillators.cpp. */
struct OscillatorState
{
};
