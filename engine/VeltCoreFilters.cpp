#include "engine/VeltCore.h"
#include "engine/VoiceSteps.h"

#include <algorithm>
#include <cmath>

namespace velt::voice
{
namespace
{
constexpr float modeConstant = 6.1905f;
constexpr float lowPass24CutoffOffset = 0.598f;

// Feedback of exactly ±1 makes the all-pass loop an integrator at DC or at
// Nyquist; a little less keeps it stable and its state bounded.
constexpr float filter3FeedbackLimit = 0.99f;

float clampScalar (float x, float lo, float hi) noexcept
{
    const float raised = x > lo ? x : lo;
    return raised < hi ? raised : hi;
}

float interpolate (const float* table, int32_t index, float fraction) noexcept
{
    return table[index] + (table[index + 1] - table[index]) * fraction;
}

/** The ladder's soft clipper, c - c³/4 on the value clamped to ±1 (at most ±0.75),
    taken apart so that a stage can use the pieces without waiting for the result. */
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

void clearFilterStates (DspState& dsp) noexcept
{
    for (int f = 0; f < 2; ++f)
    {
        dsp.filterStage1[f] = dsp.filterStage2[f] = dsp.filterStage3[f] = dsp.filterStage4[f] = 0.0f;
        dsp.filterStageSat1[f] = dsp.filterStageSat2[f] = dsp.filterStageSat3[f] = dsp.filterStageSat4[f] = 0.0f;
        dsp.filterStage4Previous[f] = 0.0f;
        dsp.filterOutLowPass24[f] = dsp.filterOutLowPass12[f] = 0.0f;
        dsp.filterOutHighPass12[f] = dsp.filterOutBandPass12[f] = 0.0f;
    }

    for (int j = 0; j < FilterState::maxSubSamples; ++j)
    {
        dsp.filterOneOut[j] = dsp.filterTwoOut[j] = 0.0f;
        dsp.filterOneDelayed[j] = dsp.busTwoDelayed[j] = 0.0f;
        dsp.path1[j] = dsp.path2[j] = 0.0f;
        dsp.silentBuffer[j] = 0.0f;
    }

    for (auto& value : dsp.allPassState)
        value = 0.0f;
    dsp.filter3Output = 0.0f;
}

// What the breath sub-modulation reads until the parameters install gate or an envelope.
const float constantOne = 1.0f;
}

void initFilters (DspState& dsp) noexcept
{
    for (auto& constant : dsp.filterModeConstants)
        constant = modeConstant;

    for (int f = 0; f < 2; ++f)
    {
        dsp.filterFrequency[f] = 0.0f;
        dsp.filterResonance[f] = 0.0f;
        dsp.filterBreath[f] = 0.0f;
        dsp.filterKeyTrack[f] = 0.0f;
        dsp.filterBreathSubModSource[f] = &constantOne;
        dsp.filterOutputSelect[f] = &dsp.filterOutLowPass24[f];
        dsp.filterModeConstant[f] = &dsp.filterModeConstants[0];
        dsp.filterCutoffOffset[f] = lowPass24CutoffOffset;
        dsp.filterFeedbackMax[f] = 10.0f;
        dsp.filterOutputBoost[f] = 3.5f;
        dsp.filterCompensate[f] = -1;
        dsp.filterStageCoefficient[f] = 0.0f;
        dsp.filterFeedbackGain[f] = 0.0f;
        dsp.filterInputGain[f] = 1.0f;
        dsp.filterOutputGain[f] = 1.0f;
    }

    dsp.filterTwoInput = dsp.filterOneDelayed;
    dsp.path2Source = dsp.silentBuffer;
    dsp.filterConnectionGain1 = 0.0f;
    dsp.filterConnectionGain2 = 0.0f;

    dsp.filter3Enabled = 0.0f;
    dsp.filter3Stages = 4;
    dsp.filter3Frequency = 0.0f;
    dsp.filter3Resonance = 0.0f;
    dsp.filter3Mix = 0.0f;

    clearFilterStates (dsp);
}

void resetFilters (DspState& dsp) noexcept
{
    // The parameter values stay: the setters re-apply them after the reset.
    clearFilterStates (dsp);
}

VELT_VECTOR_KERNEL
void setUpFilters (DspState& dsp, const FilterTables& tables) noexcept
{
    for (int f = 0; f < 2; ++f)
    {
        const float breath = *dsp.filterBreathSubModSource[f] * dsp.breath * dsp.filterBreath[f];
        const float keyTrack = dsp.filterKeyTrack[f] * (dsp.pitchSum - 60.0f) * 1.25f;
        const float q = clampScalar (dsp.filterFrequency[f] + dsp.filterCutoffOffset[f] + 24.0f + breath + keyTrack
                                         + dsp.modFilterFrequency[f],
                                     0.0f, maxPitch);
        const auto i = static_cast<int32_t> (q);
        const float u = q - static_cast<float> (i);
        const float g0 = interpolate (tables.cutoff, i, u);
        const float g = interpolate (tables.stage, i, u);
        const float h = interpolate (tables.feedback, i, u);

        float r = clampScalar (dsp.filterResonance[f] + dsp.modFilterResonance[f], 0.0f, 1.0f);
        r = r * r;
        const float k = std::min (std::max (r * *dsp.filterModeConstant[f], 0.0f), dsp.filterFeedbackMax[f]);

        float gainIn = 1.0f;
        float gainOut = 1.0f;
        if (dsp.filterCompensate[f] != 0)
        {
            const float open = 1.0f - r;
            gainIn = 2.0f - open * open;
            gainOut = 1.0f + 1.1f * r + dsp.filterOutputBoost[f] * r * g0;
        }

        dsp.filterStageCoefficient[f] = g;
        dsp.filterFeedbackGain[f] = k * h;
        dsp.filterInputGain[f] = gainIn;
        dsp.filterOutputGain[f] = gainOut;
    }
}

template <typename Lanes>
VELT_VECTOR_KERNEL
void runFilterLanes (DspState& dsp, int oversampling) noexcept
{
    using Float2 = typename Lanes::Float2;

    const auto g = Float2::load (dsp.filterStageCoefficient);
    const auto quarterG = g * Float2::fill (0.25f);
    const auto gainIn = Float2::load (dsp.filterInputGain);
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

    const float outputGain1 = dsp.filterOutputGain[0];
    const float outputGain2 = dsp.filterOutputGain[1];
    const float* const select1 = dsp.filterOutputSelect[0];
    const float* const select2 = dsp.filterOutputSelect[1];

    for (int j = 0; j < oversampling; ++j)
    {
        const auto x = Float2::make (dsp.bus1[j], dsp.filterTwoInput[j]);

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

        const auto s0 = input.value();
        sat1 = saturated1.value();
        sat2 = saturated2.value();
        sat3 = saturated3.value();
        sat4 = Saturation<Float2> (stage4).value();

        stage4.store (dsp.filterOutLowPass24);
        stage2.store (dsp.filterOutLowPass12);
        (s0 - two * sat1 + sat2).store (dsp.filterOutHighPass12);
        (two * sat2 - four * sat3 + two * sat4).store (dsp.filterOutBandPass12);
        dsp.filterOneOut[j] = *select1 * outputGain1;
        dsp.filterTwoOut[j] = *select2 * outputGain2;

        // Read before the overwrite below: filter 1 reaches path 1 (and filter 2
        // in Serial) one output sample late.
        dsp.path1[j] = dsp.filterOneDelayed[j] * dsp.filterConnectionGain1 + dsp.filterTwoOut[j] * dsp.filterConnectionGain2;
        dsp.path2[j] = dsp.path2Source[j];
        dsp.filterOneDelayed[j] = dsp.filterOneOut[j];
        dsp.busTwoDelayed[j] = dsp.bus2[j];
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
}

template void runFilterLanes<simd::ScalarLanes> (DspState&, int) noexcept;
template void runFilterLanes<simd::VectorLanes> (DspState&, int) noexcept;

VELT_VECTOR_KERNEL
void stepFilter3 (DspState& dsp) noexcept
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

//==============================================================================
void VeltCore::initFilters() noexcept
{
    velt::voice::initFilters (dsp);
}

void VeltCore::resetFilters() noexcept
{
    velt::voice::resetFilters (dsp);
}

void VeltCore::runFilters() noexcept
{
    velt::voice::setUpFilters (dsp, { filterCutoffTable, filterStageTable, filterFeedbackTable });
    velt::voice::runFilterLanes<velt::simd::VectorLanes> (dsp, oversampling);
}

void VeltCore::stepFilter3() noexcept
{
    velt::voice::stepFilter3 (dsp);
}
