#include "engine/VeltCore.h"
#include "engine/FilterKernel.h"
#include "engine/OscillatorKernel.h"
#include "engine/VoiceSteps.h"

#include <array>
#include <cstddef>
#include <cstdint>

// What the voice computes in a 64-sample chunk. Planned at the chunk's start, once
// the due items are applied and the ramps started: inside the chunk a value of the
// DSP state moves only through a running ramp or as a live slot's destination, so
// every other value holds to the chunk's end.

namespace
{
/** The floats of the DSP state that can move within the chunk, one bit each. */
class MovingValues
{
public:
    explicit MovingValues (const DspState& dsp) noexcept : base (reinterpret_cast<uintptr_t> (&dsp)) {}

    void mark (const void* value) noexcept
    {
        const auto offset = reinterpret_cast<uintptr_t> (value) - base;
        if (offset < sizeof (DspState))
            bits[offset / bitsPerWord / 4] |= uint64_t { 1 } << (offset / 4 % bitsPerWord);
    }

    bool moves (const void* value) const noexcept
    {
        const auto offset = reinterpret_cast<uintptr_t> (value) - base;
        return offset < sizeof (DspState) && (bits[offset / bitsPerWord / 4] >> (offset / 4 % bitsPerWord) & 1) != 0;
    }

    /** Some value of a four-lane array (16-byte aligned, so its four bits share a word) moves. */
    bool anyMoves (const float (&values)[4]) const noexcept
    {
        const auto offset = reinterpret_cast<uintptr_t> (values) - base;
        return offset < sizeof (DspState) && (bits[offset / bitsPerWord / 4] >> (offset / 4 % bitsPerWord) & 15) != 0;
    }

    /** The value can be other than 0 somewhere in the chunk. */
    bool live (const float& value) const noexcept { return value != 0.0f || moves (&value); }

    /** clamp (value + modulation, lo, hi) can be other than 0 somewhere in the chunk. */
    bool live (const float& value, const float& modulation, float lo, float hi) const noexcept
    {
        if (moves (&value) || moves (&modulation))
            return true;

        // Neither moves, and an accumulator that no live slot feeds stays 0.
        const float sum = value + 0.0f;
        const float raised = sum > lo ? sum : lo;
        return (raised < hi ? raised : hi) != 0.0f;
    }

private:
    static constexpr size_t bitsPerWord = 64;

    uintptr_t base;
    std::array<uint64_t, (sizeof (DspState) / 4 + bitsPerWord - 1) / bitsPerWord> bits {};
};

// The oscillators' signals lie back to back, from the saws to the outputs.
static_assert (offsetof (OscillatorState, oscOutput) - offsetof (OscillatorState, oscSawSignal) == 4 * sizeof (float[4]));

bool pointsAtSignal (const DspState& dsp, const float* pointer) noexcept
{
    return pointer >= dsp.oscSawSignal && pointer < dsp.oscOutput + 4;
}
}

void VeltCore::planChunk() noexcept
{
    auto& d = dsp;
    auto& plan = d.plan;
    MovingValues moving (d);

    for (int position = 0; position < numRunningRamps; ++position)
        moving.mark (ramps[runningRamps[static_cast<size_t> (position)]].target);

    // Modulation slots: a slot moves nothing while its depth stays 0, when its
    // destination is the sink that nothing reads, or when its first source is None
    // (0 × scale + 0 times anything finite).
    static_cast<ModulationAccumulators&> (d) = {};
    plan.numLiveSlots = 0;
    plan.oscSignalsRead = false;

    for (int s = 0; s < ModulationState::numModSlots; ++s)
    {
        const bool none = d.modSource1[s] == &d.constantZero && d.modSource1Offset[s] == 0.0f;
        if (! moving.live (d.modDepth[s]) || d.modDestination[s] == &d.modSink || none)
            continue;

        plan.liveDestinations[plan.numLiveSlots] = d.modDestination[s];
        plan.liveSlots[plan.numLiveSlots++] = static_cast<int8_t> (s);
        moving.mark (d.modDestination[s]);

        plan.oscSignalsRead = plan.oscSignalsRead || pointsAtSignal (d, d.modSource1[s]) || pointsAtSignal (d, d.modSource2[s]);
    }

    // Envelopes: sustain and idle take no step (scale 0), so one at phase 1 stays
    // there until a note, which comes at a boundary; at phase 1 its curve term
    // p + c (p^4 - p) is exactly 1.
    for (int e = 0; e < ModulationState::numEgs; ++e)
    {
        const int stage = d.egStage[e];
        plan.egHolds[e] = d.egStageScale[stage] == 0.0f && d.egPhase[e] == 1.0f;
        plan.egHoldFrom[e] = d.egStageFrom[stage][e];
        plan.egHoldTo[e] = d.egStageTo[stage][e];
    }

    plan.destinationsDistinct = true;
    for (int i = 0; i < plan.numLiveSlots; ++i)
        for (int j = 0; j < i; ++j)
            plan.destinationsDistinct = plan.destinationsDistinct
                                     && d.modDestination[plan.liveSlots[i]] != d.modDestination[plan.liveSlots[j]];

    // Oscillators: a lane on neither bus adds exactly 0 to both; on a bus, a term
    // whose level stays 0 adds exactly 0.
    plan.sawsHeard = plan.shiftedHeard = plan.wavesHeard = false;
    plan.triHeard = plan.pulseHeard = plan.noiseHeard = false;
    plan.noiseHoldsOneStep = true;

    // A phase below 1 stays below 1 while the increment does (it wraps to less than
    // the increment, a sync restarts it at a fraction of the increment); the largest
    // increment is that of the highest pitch with the highest fine step.
    const float largestIncrement = pitchIncrements[172] * velt::voice::fineTuneTable()[127] / static_cast<float> (oversampling);
    plan.phasesBelowOne = largestIncrement < 1.0f;
    plan.phaseModulated = moving.anyMoves (d.modOscFm);

    for (int k = 0; k < 4; ++k)
    {
        plan.noiseHoldsOneStep = plan.noiseHoldsOneStep && ! moving.live (d.oscNoiseLoFi[k], d.modOscNoiseLoFi[k], 0.0f, 1.0f);
        plan.phasesBelowOne = plan.phasesBelowOne && d.oscPhase[k] >= 0.0f && d.oscPhase[k] < 1.0f;

        if (! moving.live (d.oscToBus1[k]) && ! moving.live (d.oscToBus2[k]))
            continue;

        const bool saw = moving.live (d.oscSawLevel[k], d.modOscSawLevel[k], 0.0f, 1.0f);
        const bool tri = moving.live (d.oscTriLevel[k], d.modOscTriLevel[k], 0.0f, 1.0f);
        const bool pulse = moving.live (d.oscPwmLevel[k], d.modOscPwmLevel[k], 0.0f, 1.0f);
        const bool noise = moving.live (d.oscNoiseLevel[k], d.modOscNoiseLevel[k], 0.0f, 1.0f);

        plan.sawsHeard = plan.sawsHeard || saw || pulse;
        plan.shiftedHeard = plan.shiftedHeard || pulse;
        plan.pulseHeard = plan.shiftedHeard;
        plan.triHeard = plan.triHeard || tri;
        plan.wavesHeard = plan.wavesHeard || (tri && d.oscWaveGain[k] != 0.0f);
        plan.noiseHeard = plan.noiseHeard || noise;
    }

    plan.phasesBelowOne = plan.phasesBelowOne && ! plan.phaseModulated;

    // Levels and the hold step that hold all chunk, worked out once as the
    // oscillators would (an accumulator that no live slot feeds stays 0).
    plan.levelsSteady = ! (moving.anyMoves (d.oscSawLevel) || moving.anyMoves (d.oscTriLevel) || moving.anyMoves (d.oscPwmLevel)
                           || moving.anyMoves (d.oscNoiseLevel) || moving.anyMoves (d.modOscSawLevel) || moving.anyMoves (d.modOscTriLevel)
                           || moving.anyMoves (d.modOscPwmLevel) || moving.anyMoves (d.modOscNoiseLevel));
    plan.holdStepSteady = ! (moving.anyMoves (d.oscNoiseLoFi) || moving.anyMoves (d.modOscNoiseLoFi));

    using Float4 = velt::simd::VectorLanes::Float4;
    const auto zero = Float4::fill (0.0f);
    const auto one = Float4::fill (1.0f);
    const auto level = [zero, one] (const float* value, const float* modulation)
    {
        return velt::simd::clamp (Float4::load (value) + Float4::load (modulation), zero, one);
    };
    level (d.oscSawLevel, d.modOscSawLevel).store (plan.sawLevel);
    level (d.oscTriLevel, d.modOscTriLevel).store (plan.triLevel);
    level (d.oscPwmLevel, d.modOscPwmLevel).store (plan.pwmLevel);
    level (d.oscNoiseLevel, d.modOscNoiseLevel).store (plan.noiseLevel);
    velt::voice::kernel::holdStepOf (d).store (plan.holdStep);

    // Filters: the low-passes are stage states; the others are formed when selected.
    velt::voice::kernel::planFilterOutputs (d, plan);

    plan.exciterMixed = moving.live (d.exciterMix, d.modExciterMix, -1.0f, 1.0f);
    plan.enhancerMixed = moving.live (d.enhancerMix, d.modEnhancerMix, -1.0f, 1.0f);

    if (! velt::voice::leavesOutSilentWork())
    {
        plan = VoicePlan::everything();
        for (int s = 0; s < VoicePlan::numSlots; ++s)
            plan.liveDestinations[s] = d.modDestination[s];
        velt::voice::kernel::planFilterOutputs (d, plan);
        plan.highPassRead = plan.bandPassRead = true;
    }
}
