#pragma once

#include "engine/DspState.h"
#include "engine/SimdTypes.h"

/** The voice's module steps as functions of the DSP state, so that each can be
    run and measured on its own. The core runs them fused, one call per output
    sample (renderVoiceSample); the stand-alone steps below compute everything,
    as a voice whose plan leaves nothing out.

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

/** What the oscillators read before the wave tables are ready: waveTableSize zeros. */
const float* silentWaveTable() noexcept;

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

//==============================================================================
// The fused voice (VeltCoreVoice.cpp)

/** What one output sample of the voice reads besides the DSP state. */
struct VoiceContext
{
    const float* pitchIncrements;
    FilterTables filterTables;
    DelayLines lines;
    float sampleRate;
};

/** Where an output sample lies in its 64-sample chunk. */
struct ChunkPosition
{
    bool first; // values changed at the boundary before it: derived values are recomputed
    bool last;  // the oscillators' signals are computed in full for the next chunk
};

/** One output sample of the voice, as the plan in dsp says, into outputSample:
    pitches, oscillators, filters, decimation, Filter 3 and the output stage. */
using SampleKernel = void (*) (DspState& dsp, const VoiceContext& context, float inputLeft, float inputRight,
                               ChunkPosition position) noexcept;

/** The instruction sets the voice kernels are built for. They give the same bits. */
enum class InstructionSet
{
    baseline,
    avx2
};

bool isAvailable (InstructionSet set) noexcept;

/** The kernels every core uses from now on; by default the best this processor runs. */
void useInstructionSet (InstructionSet set) noexcept;

SampleKernel sampleKernel (int oversampling) noexcept;

/** The two ladders over four sub-samples with every output formed, built as the
    kernels are and picked the same way: for timing the ladders alone. */
using LadderKernel = void (*) (DspState& dsp) noexcept;

LadderKernel ladderKernel() noexcept;

/** Whether each chunk's plan leaves out the work that cannot change the output (the
    default) or has the voice compute everything; both give the same bits. */
void leaveOutSilentWork (bool leaveOut) noexcept;
bool leavesOutSilentWork() noexcept;
}
