#pragma once

#include "bench/support/Performance.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velt::bench
{
/** Parameter values (index, raw value) laid over the default program. */
using ProgramValues = std::vector<std::pair<uint32_t, float>>;

/** A wind-controller phrase, the same for the same seed at the same rate:
    14-bit breath (controller 34 then 2) at 200 Hz, vibrato (controller 1) on
    the longer notes, scoops with the pitch bend, and about three notes a second
    over three octaves, in legato groups separated by detached notes.
*/
Performance makeWindPhrase (double sampleRate, double seconds, uint32_t seed);

/** The performance as script lines (see Performance). */
std::string toScript (const Performance& performance, double sampleRate);

/** All four oscillators with sync, pulse width and noise, both ladders at high
    resonance, Filter 3 with 24 stages, all eight modulation slots (three at audio
    rate), glide, exciter and enhancer. */
ProgramValues heavyProgram();

/** A bright saw alone, filters open and no modulation: the aliasing measurement. */
ProgramValues brightSawProgram();

/** The parameter index of an id; aborts on an unknown id (a programming error). */
uint32_t parameterIndex (const char* id);

/** The 20 continuous parameters the changing scenario moves, and their value at a time. */
const std::vector<uint32_t>& changingParameters();
float changingValue (uint32_t index, int64_t step);
}
