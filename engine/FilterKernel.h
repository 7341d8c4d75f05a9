#pragma once

#include "engine/DspState.h"
#include "engine/OscillatorKernel.h"
#include "engine/SimdTypes.h"
#include "engine/VoiceSteps.h"

#include <cmath>

/** The filter steps as inline bodies, for the voice kernel (VeltCoreVoice.cpp) and
    the stand-alone steps of VoiceSteps.h. */
namespace velt::voice::kernel
{
// What a filter whose output select matches no type puts out.
alignas (16) inline constexpr float noOutput[8] = {};

// Feedback of exactly ±1 makes the all-pass loop an integrator at DC or at
// Nyquist; a little less keeps it stable and its state bounded.
constexpr float filter3FeedbackLimit = 0.99f;

/** Which output each filter's select points at (4 for none), and whether a
    high-pass or a band-pass is among them. */
inline void planFilterOutputs (const DspState& dsp, VoicePlan& plan) noexcept
{
    const float* const outputs[4] = { dsp.filterOutLowPass24, dsp.filterOutLowPass12, dsp.filterOutHighPass12,
                                      dsp.filterOutBandPass12 };
    for (int lane = 0; lane < 2; ++lane)
    {
        plan.filterOutputs[lane] = 4;
        for (int8_t type = 0; type < 4; ++type)
            if (dsp.filterOutputSelect[lane] == outputs[type] + lane)
                plan.filterOutputs[lane] = type;
    }

    plan.highPassRead = plan.filterOutputs[0] == 2 || plan.filterOutputs[1] == 2;
    plan.bandPassRead = plan.filterOutputs[0] == 3 || plan.filterOutputs[1] == 3;
}

/** Coefficients and gains of both ladders, as two lanes. Unless refresh is set,
    nothing is recomputed while the filter pitch and the squared resonance of both
    lanes stay as they were: the rest follows from them and from values that change
    only at a chunk boundary, where the caller refreshes. */
[[gnu::always_inline]] inline void setUpFilters (DspState& dsp, const FilterTables& tables, bool refresh) noexcept
{
    using Float2 = simd::VectorLanes::Float2;

    const auto breathSource = Float2::make (*dsp.filterBreathSubModSource[0], *dsp.filterBreathSubModSource[1]);
    const auto breath = breathSource * Float2::fill (dsp.breath) * Float2::load (dsp.filterBreath);
    const auto keyTrack = Float2::load (dsp.filterKeyTrack) * Float2::fill (dsp.pitchSum - 60.0f) * Float2::fill (1.25f);
    const auto q = simd::clamp (Float2::load (dsp.filterFrequency) + Float2::load (dsp.filterCutoffOffset) + Float2::fill (24.0f)
                                    + breath + keyTrack + Float2::load (dsp.modFilterFrequency),
                                Float2::fill (0.0f), Float2::fill (maxPitch));
    const auto clampedResonance = simd::clamp (Float2::load (dsp.filterResonance) + Float2::load (dsp.modFilterResonance),
                                               Float2::fill (0.0f), Float2::fill (1.0f));
    const auto r = clampedResonance * clampedResonance;

    alignas (8) float pitch[2], resonance[2];
    q.store (pitch);
    r.store (resonance);

    // Both are finite after their clamps.
    if (! refresh && pitch[0] == dsp.filterSetUpPitch[0] && pitch[1] == dsp.filterSetUpPitch[1]
        && resonance[0] == dsp.filterSetUpResonance[0] && resonance[1] == dsp.filterSetUpResonance[1])
        return;

    q.store (dsp.filterSetUpPitch);
    r.store (dsp.filterSetUpResonance);

    const int32_t i0 = static_cast<int32_t> (pitch[0]);
    const int32_t i1 = static_cast<int32_t> (pitch[1]);
    const auto u = q - Float2::make (static_cast<float> (i0), static_cast<float> (i1));
    const auto interpolate = [i0, i1, u] (const float* table)
    {
        const auto a = Float2::make (table[i0], table[i1]);
        const auto b = Float2::make (table[i0 + 1], table[i1 + 1]);
        return a + (b - a) * u;
    };
    const auto g0 = interpolate (tables.cutoff);
    const auto g = interpolate (tables.stage);
    const auto h = interpolate (tables.feedback);

    const auto modeConstant = Float2::make (*dsp.filterModeConstant[0], *dsp.filterModeConstant[1]);
    const auto k = min (max (r * modeConstant, Float2::fill (0.0f)), Float2::load (dsp.filterFeedbackMax));

    const auto open = Float2::fill (1.0f) - r;
    const auto compensatedIn = Float2::fill (2.0f) - open * open;
    const auto compensatedOut = Float2::fill (1.0f) + Float2::fill (1.1f) * r + Float2::load (dsp.filterOutputBoost) * r * g0;
    const auto compensate = Float2::maskOfNonZero (dsp.filterCompensate);

    g.store (dsp.filterStageCoefficient);
    (k * h).store (dsp.filterFeedbackGain);
    select (compensate, compensatedIn, Float2::fill (1.0f)).store (dsp.filterInputGain);
    select (compensate, compensatedOut, Float2::fill (1.0f)).store (dsp.filterOutputGain);
}

/** The ladder's soft clipper, c - c³/4 on the value clamped to ±1 (at most ±0.75),
    taken apart so that a stage can use the pieces without waiting for the result.

    The clamps of stages 1 to 3 bind at most by a rounding step, but they do bind:
    in exact arithmetic a stage stays within ±1, in float it can reach 1 from just
    below it and step on to 1 + 2^-23 (a state of 1, a clipped input and g = 0.1000001,
    say), so they stay. */
template <typename Float2>
struct Saturation
{
    Float2 clamped, squared;

    explicit Saturation (Float2 v) noexcept
        : clamped (simd::clamp (v, Float2::fill (-1.0f), Float2::fill (1.0f))),
          squared (clamped * clamped)
    {
    }

    Float2 value() const noexcept { return clamped - (clamped * Float2::fill (0.25f)) * squared; }

    /** held + g × value(), as (held + g c) - (g/4 × c) c²: three dependent operations
        after the clamp, where forming value() first and then the update takes six. */
    Float2 driveStage (Float2 held, Float2 g, Float2 quarterG) const noexcept
    {
        return (held + g * clamped) - (quarterG * clamped) * squared;
    }
};

/** The oversampled filter loop: both ladders over the buses, into path1 and path2.
    Only the outputs some filter selects are formed (all four when the plan says so);
    the low-passes are stage states and always there. Without FormHighPass or
    FormBandPass that output is left out of the loop altogether, for a plan that
    does not read it. */
template <typename Lanes, int subSamples, bool formHighPass = true, bool formBandPass = true>
[[gnu::always_inline]] inline void runFilterSubSamples (DspState& dsp, const VoicePlan& plan) noexcept
{
    using Float2 = typename Lanes::Float2;

    const auto g = Float2::load (dsp.filterStageCoefficient);
    const auto quarterG = g * Float2::fill (0.25f);
    const auto gainIn = Float2::load (dsp.filterInputGain);
    [[maybe_unused]] const auto gainOut = Float2::load (dsp.filterOutputGain);
    const auto half = Float2::fill (0.5f);
    const auto two = Float2::fill (2.0f);
    const auto four = Float2::fill (4.0f);
    // The feedback is the mean of the last two stage-4 values; each is weighted
    // on its own, so the newest value meets one multiplication only.
    const auto halfFeedbackGain = Float2::load (dsp.filterFeedbackGain) * half;

    auto stage1 = Float2::load (dsp.filterStage1);
    auto stage2 = Float2::load (dsp.filterStage2);
    auto stage3 = Float2::load (dsp.filterStage3);
    auto stage4 = Float2::load (dsp.filterStage4);
    auto sat1 = Float2::load (dsp.filterStageSat1);
    auto sat2 = Float2::load (dsp.filterStageSat2);
    auto sat3 = Float2::load (dsp.filterStageSat3);
    auto sat4 = Float2::load (dsp.filterStageSat4);
    auto previous4 = Float2::load (dsp.filterStage4Previous);
    auto highPass = Float2::load (dsp.filterOutHighPass12);
    auto bandPass = Float2::load (dsp.filterOutBandPass12);

    // Which output each lane takes, as lane masks: a mask picks the bits of its value.
    const auto picks = [&plan] (int type) { return Float2::makeMask (plan.filterOutputs[0] == type, plan.filterOutputs[1] == type); };
    [[maybe_unused]] const auto picksLowPass24 = picks (0);
    [[maybe_unused]] const auto picksLowPass12 = picks (1);
    [[maybe_unused]] const auto picksHighPass = picks (2);
    [[maybe_unused]] const auto picksBandPass = picks (3);

    // Locals, since a vector store may alias anything, the plan included.
    const bool highPassRead = formHighPass && plan.highPassRead;
    const bool bandPassRead = formBandPass && plan.bandPassRead;
    const float connectionGain1 = dsp.filterConnectionGain1;
    const float connectionGain2 = dsp.filterConnectionGain2;
    const float* const twoInput = dsp.filterTwoInput;
    const float* const path2Source = dsp.path2Source;

    // With four sub-samples the inputs and outputs move as vectors of the four:
    // the inputs interleaved into the two lanes of each sub-sample, the outputs
    // gathered as pairs and taken apart after the loop.
    constexpr bool asVectors = subSamples == 4;
    Float2 inputs[subSamples];
    [[maybe_unused]] alignas (16) float outputPairs[2 * subSamples];
    // With four sub-samples, the pairs of each type output that some lane selects.
    [[maybe_unused]] alignas (16) float typePairs[4][2 * subSamples];
    if constexpr (asVectors)
        simd::pairLanes (Lanes::Float4::load (dsp.bus1), Lanes::Float4::load (twoInput), inputs);

#pragma GCC unroll 4
    for (int j = 0; j < subSamples; ++j)
    {
        const auto x = asVectors ? inputs[j] : Float2::make (dsp.bus1[j], twoInput[j]);

        // The ladder is one long recurrence through its four stages. Each stage's
        // update is split as (stage - g sat) + g in, with the first part taken
        // from the last sub-sample's values, and its input's saturation is folded
        // into the update, so little waits for the stage before.
        const auto held1 = stage1 - g * sat1;
        const auto held2 = stage2 - g * sat2;
        const auto held3 = stage3 - g * sat3;
        const auto held4 = stage4 - g * sat4;
        const auto driven = gainIn * x - halfFeedbackGain * previous4;

        const Saturation<Float2> input (driven - halfFeedbackGain * stage4);
        previous4 = stage4;
        stage1 = input.driveStage (held1, g, quarterG);
        const Saturation<Float2> saturated1 (stage1);
        stage2 = saturated1.driveStage (held2, g, quarterG);
        const Saturation<Float2> saturated2 (stage2);
        stage3 = saturated2.driveStage (held3, g, quarterG);
        const Saturation<Float2> saturated3 (stage3);
        stage4 = saturated3.driveStage (held4, g, quarterG);

        sat1 = saturated1.value();
        sat2 = saturated2.value();
        sat3 = saturated3.value();
        sat4 = Saturation<Float2> (stage4).value();

        if (highPassRead)
            highPass = input.value() - two * sat1 + sat2;
        if (bandPassRead)
            bandPass = two * sat2 - four * sat3 + two * sat4;

        if constexpr (asVectors)
        {
            stage4.store (typePairs[0] + 2 * j);
            stage2.store (typePairs[1] + 2 * j);
            if (highPassRead)
                highPass.store (typePairs[2] + 2 * j);
            if (bandPassRead)
                bandPass.store (typePairs[3] + 2 * j);
        }
        else
        {
            auto out = (stage4 & picksLowPass24) | (stage2 & picksLowPass12);
            if (highPassRead)
                out = out | (highPass & picksHighPass);
            if (bandPassRead)
                out = out | (bandPass & picksBandPass);

            float* const filtered = outputPairs + 2 * j;
            (out * gainOut).store (filtered);

            dsp.filterOneOut[j] = filtered[0];
            dsp.filterTwoOut[j] = filtered[1];

            // Read before the overwrite below: filter 1 reaches path 1 (and filter 2
            // in Serial) one output sample late.
            dsp.path1[j] = dsp.filterOneDelayed[j] * connectionGain1 + filtered[1] * connectionGain2;
            dsp.path2[j] = path2Source[j];
            dsp.filterOneDelayed[j] = filtered[0];
            dsp.busTwoDelayed[j] = dsp.bus2[j];
        }
    }

    if constexpr (asVectors)
    {
        // The same steps for all four sub-samples at once. The loop read every
        // sub-sample's input before this overwrites the delayed buffers, and a
        // path 2 that is filter 2's output finds it stored first.
        using Float4 = typename Lanes::Float4;
        const auto pairsOf = [&plan, &typePairs] (int lane)
        {
            const int type = plan.filterOutputs[lane];
            return type < 4 ? static_cast<const float*> (typePairs[type]) : noOutput;
        };
        const float* const pairs1 = pairsOf (0);
        const float* const pairs2 = pairsOf (1);
        Float4 lane1, lane2, unused;
        deinterleave (Float4::load (pairs1), Float4::load (pairs1 + 4), lane1, unused);
        deinterleave (Float4::load (pairs2), Float4::load (pairs2 + 4), unused, lane2);
        const auto one = lane1 * Float4::fill (dsp.filterOutputGain[0]);
        const auto two = lane2 * Float4::fill (dsp.filterOutputGain[1]);
        one.store (dsp.filterOneOut);
        two.store (dsp.filterTwoOut);
        (Float4::load (dsp.filterOneDelayed) * Float4::fill (connectionGain1) + two * Float4::fill (connectionGain2)).store (dsp.path1);
        Float4::load (path2Source).store (dsp.path2);
        one.store (dsp.filterOneDelayed);
        Float4::load (dsp.bus2).store (dsp.busTwoDelayed);
    }

    stage1.store (dsp.filterStage1);
    stage2.store (dsp.filterStage2);
    stage3.store (dsp.filterStage3);
    stage4.store (dsp.filterStage4);
    sat1.store (dsp.filterStageSat1);
    sat2.store (dsp.filterStageSat2);
    sat3.store (dsp.filterStageSat3);
    sat4.store (dsp.filterStageSat4);
    previous4.store (dsp.filterStage4Previous);
    stage4.store (dsp.filterOutLowPass24);
    stage2.store (dsp.filterOutLowPass12);
    highPass.store (dsp.filterOutHighPass12);
    bandPass.store (dsp.filterOutBandPass12);
}

template <typename Lanes>
[[gnu::always_inline]] inline void runFilters (DspState& dsp, const VoicePlan& plan, int oversampling) noexcept
{
    if (oversampling == 4)
        runFilterSubSamples<Lanes, 4> (dsp, plan);
    else if (oversampling == 2)
        runFilterSubSamples<Lanes, 2> (dsp, plan);
    else
        runFilterSubSamples<Lanes, 1> (dsp, plan);
}

/** Once per output sample, on the decimated path 1 sample: the all-pass chain. */
[[gnu::always_inline]] inline void stepFilter3 (DspState& dsp) noexcept
{
    float* const state = dsp.allPassState;
    const float x = dsp.decimated[0];

    const float m = clampScalar (dsp.filter3Mix + dsp.modFilter3Mix, -1.0f, 1.0f);
    const float last = state[dsp.filter3Stages];
    const float wet = clampScalar ((1.0f - std::fabs (m)) * x + m * last, -1.0f, 1.0f);
    dsp.filter3Output = x + dsp.filter3Enabled * (wet - x);

    const float feedback = clampScalar (dsp.filter3Resonance + dsp.modFilter3Resonance,
                                        -filter3FeedbackLimit, filter3FeedbackLimit);
    float input = x + feedback * last;

    // A non-finite value would stay in the chain for good and, through
    // 0 × NaN, reach the output even with Filter 3 off.
    if (! std::isfinite (input))
    {
        for (int i = 0; i <= FilterState::allPassStages; ++i)
            state[i] = 0.0f;
        input = 0.0f;
    }

    const float c = clampScalar (dsp.filter3Frequency + dsp.modFilter3Frequency, 0.0f, 1.0f);
    const float h = 1.0f - c * c * c * c;

    // Stage i's new value is a_i - h × (stage i-1's new value), with
    // a_i = old[i-1] + h old[i] known from the old states alone. The chain is
    // solved four stages at a time: within a block, two shifted additions give
    // every stage its share of the block's a values, then the stage before the
    // block (the carry) enters with the powers of -h. Only that last step waits
    // for the block before.
    using Float4 = simd::VectorLanes::Float4;
    constexpr int blocks = FilterState::allPassStages / 4;
    static_assert (FilterState::allPassStages % 4 == 0);

    const auto hh = Float4::fill (h);
    Float4 a[blocks];
    for (int b = 0; b < blocks; ++b)
        a[b] = Float4::load (state + 4 * b) + hh * Float4::load (state + 4 * b + 1);

    const auto minusH = Float4::fill (-h);
    const auto squared = Float4::fill (h * h);
    const auto carryWeights = Float4::make (-h, h * h, -(h * h) * h, (h * h) * (h * h));

    state[0] = input;
    auto carry = Float4::fill (input);
    for (int b = 0; b < blocks; ++b)
    {
        auto v = a[b] + minusH * simd::native::shiftUp<1> (a[b]);
        v = v + squared * simd::native::shiftUp<2> (v);
        v = v + carryWeights * carry;
        v.store (state + 4 * b + 1);
        carry = simd::native::fillWithLast (v);
    }
}
}
