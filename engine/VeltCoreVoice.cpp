#include "engine/FilterKernel.h"
#include "engine/OscillatorKernel.h"
#include "engine/OutputKernel.h"

#include <atomic>
#include <cmath>

// The fused voice: one call per output sample runs every step from the pitches to
// the output stage, so that pointers and tables are resolved once and values pass
// from step to step without a call in between. It is built for the baseline
// instruction set and, on x86-64, again for AVX2: the 128-bit code is the same,
// only its encoding is shorter (three-operand instructions, fewer register
// copies). Floating-point contraction stays off, so both give the same bits.
// Configuring with VELT_VECTOR_CLONES off builds the baseline only, for tools that
// cannot decode every AVX form.

#if defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__)) && ! defined(VELT_NO_VECTOR_CLONES)
#define VELT_BUILD_AVX2_KERNELS 1
#endif

namespace velt::voice
{
namespace
{
template <typename Parts, int subSamples>
[[gnu::always_inline]] inline void renderSample (DspState& dsp, const VoiceContext& context, float inputLeft, float inputRight,
                                                 ChunkPosition position) noexcept
{
    const auto& plan = dsp.plan;

    // A non-finite input would reach every oscillator, even at zero gain (0 × inf).
    const float left = std::isfinite (inputLeft) ? inputLeft : 0.0f;
    const float right = std::isfinite (inputRight) ? inputRight : 0.0f;

    kernel::stepPitches (dsp, context.pitchIncrements, subSamples, position.first);
    kernel::runOscillatorSubSamples<simd::VectorLanes, Parts, subSamples> (dsp, plan, left, right,
                                                                           position.last || plan.oscSignalsRead);
    kernel::setUpFilters (dsp, context.filterTables, position.first);
    // The ladder loop without the outputs nobody reads leaves registers for the rest.
    if (plan.highPassRead)
        kernel::runFilterSubSamples<simd::VectorLanes, subSamples> (dsp, plan);
    else if (plan.bandPassRead)
        kernel::runFilterSubSamples<simd::VectorLanes, subSamples, false, true> (dsp, plan);
    else
        kernel::runFilterSubSamples<simd::VectorLanes, subSamples, false, false> (dsp, plan);
    kernel::decimate<simd::VectorLanes, subSamples> (dsp);
    kernel::stepFilter3 (dsp);
    kernel::stepOutputStage (dsp, context.lines, context.sampleRate, plan);
}

[[gnu::always_inline]] inline void runLaddersInFull (DspState& dsp) noexcept
{
    auto plan = VoicePlan::everything();
    kernel::planFilterOutputs (dsp, plan);
    plan.highPassRead = plan.bandPassRead = true;
    kernel::runFilterSubSamples<simd::VectorLanes, 4> (dsp, plan);
}

void runLaddersBaseline (DspState& dsp) noexcept
{
    runLaddersInFull (dsp);
}

template <int subSamples>
void renderSampleBaseline (DspState& dsp, const VoiceContext& context, float inputLeft, float inputRight,
                           ChunkPosition position) noexcept
{
    renderSample<kernel::BaselineParts, subSamples> (dsp, context, inputLeft, inputRight, position);
}

constexpr SampleKernel baselineKernels[] = { renderSampleBaseline<1>, renderSampleBaseline<2>, renderSampleBaseline<4> };

#ifdef VELT_BUILD_AVX2_KERNELS
/** The out-of-line parts of the AVX2 kernels (see kernel::BaselineParts). */
struct Avx2Parts
{
    template <bool saws, bool shifted, bool waves, typename Float4, int subSamples>
    [[gnu::target ("avx2"), gnu::noinline]] static void readTables (kernel::TableReads<Float4, subSamples>& reads, bool lastInFull) noexcept
    {
        kernel::readTables<true, saws, shifted, waves> (reads, lastInFull);
    }

    template <typename Lanes, int subSamples, kernel::OscillatorShape shape>
    [[gnu::target ("avx2"), gnu::noinline]] static void runOscillators (DspState& dsp, const VoicePlan& plan, float inputLeft,
                                                                        float inputRight, bool signalsDue) noexcept
    {
        kernel::runOscillatorSubSamples<Lanes, Avx2Parts, subSamples, shape> (dsp, plan, inputLeft, inputRight, signalsDue);
    }
};

template <int subSamples>
[[gnu::target ("avx2")]] void renderSampleAvx2 (DspState& dsp, const VoiceContext& context, float inputLeft, float inputRight,
                                                ChunkPosition position) noexcept
{
    renderSample<Avx2Parts, subSamples> (dsp, context, inputLeft, inputRight, position);
}

constexpr SampleKernel avx2Kernels[] = { renderSampleAvx2<1>, renderSampleAvx2<2>, renderSampleAvx2<4> };

[[gnu::target ("avx2")]] void runLaddersAvx2 (DspState& dsp) noexcept
{
    runLaddersInFull (dsp);
}
#endif

bool processorRunsAvx2() noexcept
{
#ifdef VELT_BUILD_AVX2_KERNELS
    return __builtin_cpu_supports ("avx2");
#else
    return false;
#endif
}

InstructionSet bestInstructionSet() noexcept
{
    return processorRunsAvx2() ? InstructionSet::avx2 : InstructionSet::baseline;
}

std::atomic<InstructionSet> instructionSet { bestInstructionSet() };
std::atomic<bool> silentWorkLeftOut { true };

int kernelIndex (int oversampling) noexcept
{
    return oversampling >= 4 ? 2 : (oversampling == 2 ? 1 : 0);
}
}

bool isAvailable (InstructionSet set) noexcept
{
    return set == InstructionSet::baseline || processorRunsAvx2();
}

void useInstructionSet (InstructionSet set) noexcept
{
    if (isAvailable (set))
        instructionSet.store (set, std::memory_order_relaxed);
}

SampleKernel sampleKernel (int oversampling) noexcept
{
    const int index = kernelIndex (oversampling);
#ifdef VELT_BUILD_AVX2_KERNELS
    if (instructionSet.load (std::memory_order_relaxed) == InstructionSet::avx2)
        return avx2Kernels[index];
#endif
    return baselineKernels[index];
}

LadderKernel ladderKernel() noexcept
{
#ifdef VELT_BUILD_AVX2_KERNELS
    if (instructionSet.load (std::memory_order_relaxed) == InstructionSet::avx2)
        return runLaddersAvx2;
#endif
    return runLaddersBaseline;
}

void leaveOutSilentWork (bool leaveOut) noexcept
{
    silentWorkLeftOut.store (leaveOut, std::memory_order_relaxed);
}

bool leavesOutSilentWork() noexcept
{
    return silentWorkLeftOut.load (std::memory_order_relaxed);
}
}
