#include "engine/VeltCore.h"
#include "engine/SimdTypes.h"

#include <algorithm>
#include <cmath>

// Control signals of the voice, once per output sample, in the order the render
// calls them: vibrato filter, glide, pitch sum, matrix, envelopes, LFOs.

namespace
{
constexpr auto attackStage = ModulationState::attackStage;
constexpr auto decayStage = ModulationState::decayStage;
constexpr auto sustainStage = ModulationState::sustainStage;
constexpr auto releaseStage = ModulationState::releaseStage;
constexpr auto idleStage = ModulationState::idleStage;
constexpr float stageCurve = 0.75f;   // how far decay and release bend towards p^4

// Compensated summation: thousands of steps far below the sum's precision would
// otherwise drift a 1.5 s glide by 10 % and a 9 s envelope stage by a thousand samples.
void addCompensated (float& sum, float& error, float step) noexcept
{
    const float corrected = step - error;
    const float next = sum + corrected;
    error = (next - sum) - corrected;
    sum = next;
}

/** Both LFOs as two lanes: the shapes, the output (also summed for the activity records), then
    the phase step. */
void advanceLfos (DspState& d) noexcept
{
    using Float2 = velt::simd::VectorLanes::Float2;
    const auto one = Float2::fill (1.0f);
    const auto two = Float2::fill (2.0f);

    auto phase = Float2::load (d.lfoPhase);
    const auto saw = one - phase;
    const auto square = (two * phase < one) & one;
    const auto triangle = abs (two * phase - one);
    saw.store (d.lfoSaw);
    square.store (d.lfoSquare);
    triangle.store (d.lfoTriangle);
    const auto output = saw * Float2::load (d.lfoSawWeight) + triangle * Float2::load (d.lfoTriangleWeight)
                        + square * Float2::load (d.lfoSquareWeight);
    output.store (d.lfoOutput);
    (Float2::load (d.lfoActivitySum) + output).store (d.lfoActivitySum);

    // The compensated step of addCompensated, then the wrap (exact below 2).
    auto error = Float2::load (d.lfoPhaseError);
    const auto corrected = Float2::load (d.lfoIncrement) - error;
    const auto next = phase + corrected;
    error = (next - phase) - corrected;
    phase = next - ((next >= one) & one);
    phase.store (d.lfoPhase);
    error.store (d.lfoPhaseError);
}
}

void VeltCore::initModulation() noexcept
{
    auto& d = dsp;
    static_cast<ModulationAccumulators&> (d) = {};
    d.constantZero = 0.0f;
    d.constantOne = 1.0f;
    d.constantCurve = stageCurve;

    d.transpose = 0.0f;
    d.pitchBendRange = 2.0f;
    d.masterTune = 0.0f;
    d.setGlidePitch (60.0f);
    d.glideTarget = 60.0f;
    d.glideMidiEnabled = 1.0f;
    d.glideMode = d.glideSpeed = d.glideMinimumSpeed = 0.0f;
    d.glideDistance = d.glideDirection = 0.0f;
    d.pitchSum = 60.0f;

    const float* const stageTables[ModulationState::numEgStages] = { attackCurve, decayReleaseCurve, decayReleaseCurve,
                                                                     decayReleaseCurve, decayReleaseCurve };
    const float stageScales[ModulationState::numEgStages] = { 1.0f, 1.0f, 0.0f, 1.0f, 0.0f };
    const float stageTimes[ModulationState::numEgStages] = { 0.0f, 0.5f, 1.0f, 0.0f, 1.0f };

    for (int s = 0; s < ModulationState::numEgStages; ++s)
    {
        d.egStageTable[s] = stageTables[s];
        d.egStageScale[s] = stageScales[s];
    }

    for (int e = 0; e < ModulationState::numEgs; ++e)
    {
        d.egStage[e] = idleStage;
        d.egOutput[e] = 0.0f;
        d.setEgPhase (e, 1.0f);
        d.egSustain[e] = 0.0f;
        d.egRetrigger[e] = 0.0f;
        d.egAttackStart[e] = d.egReleaseStart[e] = 0.0f;

        for (int s = 0; s < ModulationState::numEgStages; ++s)
            d.egStageTime[s][e] = stageTimes[s];

        d.egStageFrom[attackStage][e] = &d.egAttackStart[e];
        d.egStageTo[attackStage][e] = &d.constantOne;
        d.egStageCurve[attackStage][e] = &d.constantZero;   // the attack is linear

        d.egStageFrom[decayStage][e] = &d.constantOne;
        d.egStageTo[decayStage][e] = &d.egSustain[e];
        d.egStageCurve[decayStage][e] = &d.constantCurve;

        d.egStageFrom[sustainStage][e] = &d.egSustain[e];
        d.egStageTo[sustainStage][e] = &d.egSustain[e];
        d.egStageCurve[sustainStage][e] = &d.constantCurve;

        d.egStageFrom[releaseStage][e] = &d.egReleaseStart[e];
        d.egStageTo[releaseStage][e] = &d.constantZero;
        d.egStageCurve[releaseStage][e] = &d.constantCurve;

        d.egStageFrom[idleStage][e] = &d.constantZero;
        d.egStageTo[idleStage][e] = &d.constantZero;
        d.egStageCurve[idleStage][e] = &d.constantCurve;
    }

    for (int l = 0; l < ModulationState::numLfos; ++l)
    {
        d.setLfoPhase (l, 0.0f);
        d.lfoIncrement[l] = 0.0f;
        d.lfoSawWeight[l] = 1.0f;
        d.lfoTriangleWeight[l] = d.lfoSquareWeight[l] = 0.0f;
        d.lfoKeySync[l] = 0.0f;
    }

    for (int s = 0; s < ModulationState::numModSlots; ++s)
    {
        d.modSource1[s] = &d.constantZero;
        d.modSource2[s] = &d.constantOne;
        d.modDestination[s] = &d.modSink;
        d.modSource1Scale[s] = d.modSource1Offset[s] = 0.0f;
        d.modSource2Scale[s] = d.modSource2Offset[s] = 0.0f;
        d.modDestinationScale[s] = d.modDestinationOffset[s] = 0.0f;
        d.modDepth[s] = 0.0f;
    }
}

void VeltCore::resetModulation() noexcept
{
    auto& d = dsp;

    for (int e = 0; e < ModulationState::numEgs; ++e)
    {
        d.egStage[e] = idleStage;
        d.egOutput[e] = 0.0f;
        d.setEgPhase (e, 1.0f);
    }

    // The depths ramp back to their values once the parameters are re-applied.
    std::fill (std::begin (d.modDepth), std::end (d.modDepth), 0.0f);

    for (int l = 0; l < ModulationState::numLfos; ++l)
        d.setLfoPhase (l, 0.0f);
}

bool VeltCore::areEnvelopesIdle() const noexcept
{
    return std::all_of (std::begin (dsp.egStage), std::end (dsp.egStage), [] (int32_t stage) { return stage == idleStage; });
}

[[gnu::always_inline]] inline void VeltCore::stepVibratoFilter() noexcept
{
    auto& d = dsp;
    const float y = d.vibratoHpB0 * d.vibratoInput + d.vibratoHpB1 * d.vibratoPrevInput + d.vibratoHpA1 * d.vibratoHighPassed;
    d.vibratoPrevInput = d.vibratoInput;
    d.vibratoHighPassed = y;
    const float a = d.vibratoSmoothing;
    d.vibrato = (1.0f - a) * y + a * d.vibrato;
}

[[gnu::always_inline]] inline void VeltCore::stepGlide() noexcept
{
    auto& d = dsp;

    // No glide under way: the step is 0, which leaves the pitch and its error term as they are.
    if (d.glideDistance == 0.0f && d.glideDirection == 0.0f && d.glidePitchError == 0.0f)
        return;

    float speed = d.glideSpeed;

    if (d.glideMidiEnabled >= 0.5f)
        speed *= d.glideControl;

    if (d.glideSwitch == 0)
        speed = 0.0f;

    speed = std::max (d.glideMinimumSpeed, speed);

    // The speed may come from a ramp or a mis-set controller: keep the index inside the curve.
    const int index = std::clamp (static_cast<int> (speed * 101.0f), 0, 100);
    const float c = glideCurve[index];
    const float step = d.glideMode < 0.5f ? c * d.glideDistance
                                          : c * d.glideDirection * 12.0f;
    addCompensated (d.glidePitch, d.glidePitchError, step);

    if ((step > 0.0f && d.glidePitch >= d.glideTarget) || (step < 0.0f && d.glidePitch <= d.glideTarget))
    {
        d.setGlidePitch (d.glideTarget);
        d.glideDirection = 0.0f;
        d.glideDistance = 0.0f;
    }
}

[[gnu::always_inline]] inline void VeltCore::stepPitchSum() noexcept
{
    auto& d = dsp;
    d.pitchSum = tuningOffset.load (std::memory_order_relaxed) + d.glidePitch
               + (d.transpose + d.pitchBendRange * d.pitchBend + d.masterTune);
}

[[gnu::always_inline]] inline void VeltCore::stepModulationMatrix() noexcept
{
    // Only the chunk's live slots move their destinations (planChunk cleared every
    // accumulator; the others add exactly 0). Every contribution is formed before
    // the first store, since a store through a destination pointer could otherwise
    // be any of the slot variables. Each destination then starts again from 0 and
    // adds its contributions in slot order.
    auto& d = dsp;
    const auto& plan = d.plan;
    const int count = plan.numLiveSlots;
    alignas (16) float contributions[VoicePlan::numSlots];

    if (count > 2)
    {
        // All eight slots at once, four lanes at a time.
        using Float4 = velt::simd::VectorLanes::Float4;
        for (int s = 0; s < VoicePlan::numSlots; s += 4)
        {
            const auto source1 = Float4::make (*d.modSource1[s], *d.modSource1[s + 1], *d.modSource1[s + 2], *d.modSource1[s + 3]);
            const auto source2 = Float4::make (*d.modSource2[s], *d.modSource2[s + 1], *d.modSource2[s + 2], *d.modSource2[s + 3]);
            const auto v = (source1 * Float4::load (d.modSource1Scale + s) + Float4::load (d.modSource1Offset + s))
                         * (source2 * Float4::load (d.modSource2Scale + s) + Float4::load (d.modSource2Offset + s));
            ((v * Float4::load (d.modDestinationScale + s) + Float4::load (d.modDestinationOffset + s)) * Float4::load (d.modDepth + s))
                .store (contributions + s);
        }
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            const int s = plan.liveSlots[i];
            const float v = (*d.modSource1[s] * d.modSource1Scale[s] + d.modSource1Offset[s])
                          * (*d.modSource2[s] * d.modSource2Scale[s] + d.modSource2Offset[s]);
            contributions[s] = (v * d.modDestinationScale[s] + d.modDestinationOffset[s]) * d.modDepth[s];
        }
    }

    float* const* const destinations = plan.liveDestinations; // planned with the slots
    if (plan.destinationsDistinct)
    {
        for (int i = 0; i < count; ++i)
            *destinations[i] = 0.0f + contributions[plan.liveSlots[i]];
        return;
    }

    for (int i = 0; i < count; ++i)
        *destinations[i] = 0.0f;

    for (int i = 0; i < count; ++i)
        *destinations[i] += contributions[plan.liveSlots[i]];
}

[[gnu::always_inline]] inline void VeltCore::stepEnvelopes() noexcept
{
    auto& d = dsp;

    for (int e = 0; e < ModulationState::numEgs; ++e)
    {
        // A holding stage's curve term is exactly 1 at phase 1 (see planChunk).
        if (d.plan.egHolds[e])
        {
            const float to = *d.plan.egHoldTo[e];
            d.egOutput[e] = to + (*d.plan.egHoldFrom[e] - to);
            continue;
        }

        const int stage = d.egStage[e];
        float p = d.egPhase[e];

        // Sustain and idle (scale 0) keep the phase of 1 their entry set: a step of 0
        // leaves the sum and its error term exactly as they are, so only moving stages
        // read the curve.
        if (d.egStageScale[stage] != 0.0f)
        {
            const float t = std::clamp ((d.egStageTime[stage][e] - d.modEgRate[e]) * 100.0f, 0.0f, 100.0f);

            // Interpolate between entries k and k + 1 with k at most 99, so t = 100 reads
            // entry 100 with weight 1 instead of stepping past the 101-entry curve.
            const int k = std::min (static_cast<int> (t), 99);
            const float* curve = d.egStageTable[stage];
            const float step = (curve[k] + (curve[k + 1] - curve[k]) * (t - static_cast<float> (k))) * d.egStageScale[stage];

            addCompensated (d.egPhase[e], d.egPhaseError[e], -step);
            p = std::max (d.egPhase[e], 0.0f);
            d.egPhase[e] = p;
        }

        const float from = *d.egStageFrom[stage][e];
        const float to = *d.egStageTo[stage][e];
        const float c = *d.egStageCurve[stage][e];
        const float p4 = (p * p) * (p * p);
        d.egOutput[e] = to + (from - to) * (p + c * (p4 - p));

        if (p <= 0.0f)
        {
            // Sustain and idle never end (scale 0); the limit only keeps the stage index valid.
            d.egStage[e] = std::min (stage + 1, idleStage);
            d.setEgPhase (e, 1.0f);
        }
    }
}

void VeltCore::stepControlSignals() noexcept
{
    stepVibratoFilter();
    stepGlide();
    stepPitchSum();
    stepModulationMatrix();
    stepEnvelopes();
    advanceLfos (dsp);
}

void VeltCore::stepLfos() noexcept
{
    advanceLfos (dsp);
}
