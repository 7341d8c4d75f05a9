#pragma once

#include "engine/DspState.h"
#include "engine/OscillatorKernel.h"
#include "engine/SimdTypes.h"
#include "engine/VoiceSteps.h"

#include <cmath>

/** The output-stage steps as inline bodies, for the voice kernel (VeltCoreVoice.cpp)
    and the stand-alone steps of VoiceSteps.h. */
namespace velt::voice::kernel
{
constexpr float maxEnhancerDelay = 0.1f; // seconds, modulation included
constexpr float maxExciterDelay = 20.0f; // samples beyond the first

/** A fractional position behind the write index of a power-of-two line. */
struct LinePosition
{
    uint32_t at, next; // the two points, masked
    float fraction;

    LinePosition (uint32_t length, uint32_t write, float delay) noexcept
    {
        float position = static_cast<float> (write) - delay;
        if (position < 0.0f)
            position += static_cast<float> (length);

        const auto whole = static_cast<uint32_t> (position);
        fraction = position - static_cast<float> (whole);
        at = whole & (length - 1);
        next = (whole + 1) & (length - 1);
    }

    float read (const float* line) const noexcept
    {
        const float a = line[at];
        const float b = line[next];
        return a + (b - a) * fraction;
    }
};

/** Low-pass filters both paths at the oversampled rate and keeps the last sub-sample. */
template <typename Lanes, int subSamples>
[[gnu::always_inline]] inline void decimate (DspState& dsp) noexcept
{
    using Float2 = typename Lanes::Float2;

    const auto b0 = Float2::load (dsp.decimB0);
    const auto b1 = Float2::load (dsp.decimB1);
    const auto b2 = Float2::load (dsp.decimB2);
    const auto a1 = Float2::load (dsp.decimA1);
    const auto a2 = Float2::load (dsp.decimA2);
    auto x1 = Float2::load (dsp.decimX1);
    auto x2 = Float2::load (dsp.decimX2);
    auto y1 = Float2::load (dsp.decimY1);
    auto y2 = Float2::load (dsp.decimY2);

    Float2 inputs[subSamples];
    if constexpr (subSamples == 4)
        simd::pairLanes (Lanes::Float4::load (dsp.path1), Lanes::Float4::load (dsp.path2), inputs);

#pragma GCC unroll 4
    for (int j = 0; j < subSamples; ++j)
    {
        const auto x = subSamples == 4 ? inputs[j] : Float2::make (dsp.path1[j], dsp.path2[j]);
        const auto y = b0 * x + b1 * x1 + b2 * x2 - (a1 * y1 + a2 * y2);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }

    x1.store (dsp.decimX1);
    x2.store (dsp.decimX2);
    y1.store (dsp.decimY1);
    y2.store (dsp.decimY2);
    y1.store (dsp.decimated);
}

template <typename Lanes>
[[gnu::always_inline]] inline void decimate (DspState& dsp, int oversampling) noexcept
{
    if (oversampling == 4)
        decimate<Lanes, 4> (dsp);
    else if (oversampling == 2)
        decimate<Lanes, 2> (dsp);
    else
        decimate<Lanes, 1> (dsp);
}

/** Amplifiers, equaliser, exciter, enhancer, DC blocker and master level, into
    outputSample. An exciter or enhancer whose mix is 0 (as the plan says) passes
    its input on: the exciter delayed, the enhancer as it is; both keep their lines
    written for when the mix moves. */
[[gnu::always_inline]] inline void stepOutputStage (DspState& dsp, const DelayLines& lines, float sampleRate, const VoicePlan& plan) noexcept
{
    dsp.ampInput[0] = dsp.filter3Output;
    dsp.ampInput[1] = dsp.decimated[1];

    // Amplifiers: breath opens each in proportion; the sub-modulation (gate by
    // default) closes it after the note.
    float mono = 0.0f;
    for (int a = 0; a < 2; ++a)
    {
        const float opening = *dsp.ampBreathSubModSource[a] * dsp.breath * dsp.ampBreath[a] + dsp.modAmpMasterLevel
                            + dsp.modAmpLevel[a];
        mono += dsp.ampInput[a] * clampScalar (dsp.ampLevel[a] * opening, 0.0f, 1.0f);
    }

    // Equaliser: high shelf, then low shelf.
    const float shelved = dsp.eqHighB0 * mono + dsp.eqHighB1 * dsp.eqState1 + dsp.eqHighA1 * dsp.eqState2;
    const float equalised = dsp.eqLowB0 * shelved + dsp.eqLowB1 * dsp.eqState2 + dsp.eqLowA1 * dsp.eqState3;
    dsp.eqState1 = mono;
    dsp.eqState2 = shelved;
    dsp.eqState3 = equalised;

    // Exciter: the input delayed by D plus the scaled, negated second difference
    // x[n] - 2 x[n-D] + x[n-2D], a linear-phase high-frequency emphasis.
    const uint32_t exciterMask = dsp.exciterLength - 1;
    float* const inputLine = lines.exciter;
    float* const differenceLine = lines.exciter + dsp.exciterLength;
    const uint32_t exciterWrite = dsp.exciterWrite;
    const float delay = 1.0f + maxExciterDelay * (1.0f - clampScalar (dsp.exciterFrequency + dsp.modExciterFrequency, 0.0f, 1.0f));
    const LinePosition exciterTap (dsp.exciterLength, exciterWrite, delay);
    const float delayed = exciterTap.read (inputLine);
    float excited = delayed;
    if (plan.exciterMixed)
    {
        const float delayedDifference = exciterTap.read (differenceLine);
        const float exciterMix = clampScalar (dsp.exciterMix + dsp.modExciterMix, -1.0f, 1.0f);
        excited = delayed - 2.0f * exciterMix * ((equalised - delayed) - delayedDifference);
    }
    inputLine[exciterWrite] = equalised;
    differenceLine[exciterWrite] = equalised - delayed;
    dsp.exciterWrite = (exciterWrite + 1) & exciterMask;

    // Enhancer: each channel mixes in its own delayed copy.
    const uint32_t enhancerMask = dsp.enhancerLength - 1;
    lines.enhancer[dsp.enhancerWrite] = excited;
    dsp.enhancerWrite = (dsp.enhancerWrite + 1) & enhancerMask;
    const float level = dsp.masterLevel * dsp.masterLevel;
    float enhanced[2] = { excited, excited };
    if (plan.enhancerMixed)
    {
        const float enhancerMix = clampScalar (dsp.enhancerMix + dsp.modEnhancerMix, -1.0f, 1.0f);
        const float dry = excited * (1.0f - std::fabs (enhancerMix));
        for (int c = 0; c < 2; ++c)
        {
            const float seconds = clampScalar (dsp.enhancerDelay[c] + dsp.modEnhancerDelay, 0.0f, maxEnhancerDelay);
            const float tap = LinePosition (dsp.enhancerLength, dsp.enhancerWrite, 1.0f + sampleRate * seconds).read (lines.enhancer);
            enhanced[c] = dry + tap * enhancerMix;
        }
    }

    for (int c = 0; c < 2; ++c)
    {
        const float blocked = enhanced[c] - dsp.dcPrevInput[c] + dsp.dcCoefficient[c] * dsp.dcPrevOutput[c];
        dsp.dcPrevInput[c] = enhanced[c];
        dsp.dcPrevOutput[c] = blocked;
        dsp.outputSample[c] = blocked * level;
    }
}
}
