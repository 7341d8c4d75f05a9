#pragma once

#include "engine/DspState.h"
#include "engine/SimdTypes.h"

/** The voice's module steps as functions of the DSP state, so that each can be
    run and measured on its own. VeltCore's oscillator, filter and output-stage
    members call them with the core's tables, lines and rates.

    The lane loops are templates over a lane implementation: the core runs
    velt::simd::VectorLanes; velt::simd::ScalarLanes is the reference the tests
    compare it with. Both are instantiated in the module's .cpp file.
*/
namespace velt::voice
{
constexpr int waveTableSize = 8192;
constexpr int waveRows = 60;
constexpr int waveNotes = 192;
constexpr float maxPitch = 172.0f;

/** fine[j] = 2^(j / 1536): 128 steps of 1/128 semitone. */
const float* fineTuneTable() noexcept;

//==============================================================================
// Oscillators (VeltCoreOscillators.cpp)

void initOscillators (DspState& dsp) noexcept;
void resetOscillators (DspState& dsp) noexcept;

/** Once per output sample: the master phase and oscillator pitches, increments
    and the two tables each oscillator reads for the whole output sample. */
void stepOscillatorPitches (DspState& dsp, const float* pitchIncrements, int oversampling) noexcept;

/** The oversampled oscillator loop: fills bus1 and bus2 with one value per sub-sample.
    The inputs must be finite. */
template <typename Lanes>
void runOscillatorLanes (DspState& dsp, float inputLeft, float inputRight, int oversampling) noexcept;

//==============================================================================
// Filters (VeltCoreFilters.cpp)

struct FilterTables
{
    const float* cutoff;      // g0
    const float* stage;       // g
    const float* feedback;    // h
};

void initFilters (DspState& dsp) noexcept;
void resetFilters (DspState& dsp) noexcept;

/** Once per output sample: coefficients and gains of both ladders. */
void setUpFilters (DspState& dsp, const FilterTables& tables) noexcept;

/** The oversampled filter loop: both ladders over the buses, into path1 and path2. */
template <typename Lanes>
void runFilterLanes (DspState& dsp, int oversampling) noexcept;

/** Once per output sample, on the decimated path 1 sample: the all-pass chain. */
void stepFilter3 (DspState& dsp) noexcept;

//==============================================================================
// Output stage (VeltCoreOutput.cpp)

void initOutputStage (DspState& dsp) noexcept;
void resetOutputStage (DspState& dsp) noexcept;

/** Low-pass filters both paths at the oversampled rate and keeps the last sub-sample. */
template <typename Lanes>
void decimateLanes (DspState& dsp, int oversampling) noexcept;

struct DelayLines
{
    float* exciter;  // input line, then difference line, exciterLength each
    float* enhancer; // enhancerLength
};

/** Amplifiers, equaliser, exciter, enhancer, DC blocker and master level, into outputSample. */
void stepOutputStage (DspState& dsp, const DelayLines& lines, float sampleRate) noexcept;
}
