#include "engine/VeltCore.h"
#include "engine/VoiceSteps.h"

#include <algorithm>
#include <cmath>

namespace velt::voice
{
namespace
{
constexpr float maxEnhancerDelay = 0.1f; // seconds, modulation included
constexpr float maxExciterDelay = 20.0f; // samples beyond the first

float clampScalar (float x, float lo, float hi) noexcept
{
    const float raised = x > lo ? x : lo;
    return raised < hi ? raised : hi;
}

/** Reads a power-of-two line at a fractional position behind the write index. */
float readLine (const float* line, uint32_t length, uint32_t write, float delay) noexcept
{
    float position = static_cast<float> (write) - delay;
    if (position < 0.0f)
        position += static_cast<float> (length);

    const auto whole = static_cast<uint32_t> (position);
    const float fraction = position - static_cast<float> (whole);
    const uint32_t mask = length - 1;
    const float a = line[whole & mask];
    const float b = line[(whole + 1) & mask];
    return a + (b - a) * fraction;
}

void clearOutputMemories (DspState& dsp) noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        dsp.decimX1[c] = dsp.decimX2[c] = dsp.decimY1[c] = dsp.decimY2[c] = 0.0f;
        dsp.decimated[c] = 0.0f;
        dsp.ampInput[c] = 0.0f;
        dsp.dcPrevInput[c] = dsp.dcPrevOutput[c] = 0.0f;
        dsp.outputSample[c] = 0.0f;
    }

    dsp.eqState1 = dsp.eqState2 = dsp.eqState3 = 0.0f;
    dsp.exciterWrite = 0;
    dsp.enhancerWrite = 0;
}
}

void initOutputStage (DspState& dsp) noexcept
{
    clearOutputMemories (dsp);

    for (int a = 0; a < 2; ++a)
    {
        dsp.ampLevel[a] = 0.0f;
        dsp.ampBreath[a] = 0.0f;
        dsp.ampBreathSubModSource[a] = &dsp.gate;
        dsp.enhancerDelay[a] = 0.0f;
    }

    // Both shelves start transparent; the gain setters install their coefficients.
    dsp.eqLowFrequency = 250.0;
    dsp.eqHighFrequency = 5000.0;
    dsp.eqLowB0 = dsp.eqHighB0 = 1.0f;
    dsp.eqLowB1 = dsp.eqLowA1 = dsp.eqHighB1 = dsp.eqHighA1 = 0.0f;

    dsp.exciterLength = VeltCore::exciterLineLength;
    dsp.enhancerLength = VeltCore::enhancerLineLength;
    dsp.exciterFrequency = 0.0f;
    dsp.exciterMix = 0.0f;
    dsp.enhancerMix = 0.0f;
    dsp.masterLevel = 0.0f;
}

void resetOutputStage (DspState& dsp) noexcept
{
    clearOutputMemories (dsp);

    for (int c = 0; c < 2; ++c)
        dsp.enhancerDelay[c] = 0.0f;
    dsp.enhancerMix = 0.0f;
    dsp.exciterFrequency = 0.0f;
    dsp.exciterMix = 0.0f;

    // The parameter's ramp raises it again over 0.05 s, so a reset never clicks.
    dsp.masterLevel = 0.0f;
}

template <typename Lanes>
VELT_VECTOR_KERNEL
void decimateLanes (DspState& dsp, int oversampling) noexcept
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

    for (int j = 0; j < oversampling; ++j)
    {
        const auto x = Float2::make (dsp.path1[j], dsp.path2[j]);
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

template void decimateLanes<simd::ScalarLanes> (DspState&, int) noexcept;
template void decimateLanes<simd::VectorLanes> (DspState&, int) noexcept;

VELT_VECTOR_KERNEL
void stepOutputStage (DspState& dsp, const DelayLines& lines, float sampleRate) noexcept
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
    const float delay = 1.0f + maxExciterDelay * (1.0f - clampScalar (dsp.exciterFrequency + dsp.modExciterFrequency, 0.0f, 1.0f));
    const float delayed = readLine (inputLine, dsp.exciterLength, dsp.exciterWrite, delay);
    const float delayedDifference = readLine (differenceLine, dsp.exciterLength, dsp.exciterWrite, delay);
    inputLine[dsp.exciterWrite] = equalised;
    differenceLine[dsp.exciterWrite] = equalised - delayed;
    const float exciterMix = clampScalar (dsp.exciterMix + dsp.modExciterMix, -1.0f, 1.0f);
    const float excited = delayed - 2.0f * exciterMix * ((equalised - delayed) - delayedDifference);
    dsp.exciterWrite = (dsp.exciterWrite + 1) & exciterMask;

    // Enhancer: each channel mixes in its own delayed copy.
    const uint32_t enhancerMask = dsp.enhancerLength - 1;
    lines.enhancer[dsp.enhancerWrite] = excited;
    dsp.enhancerWrite = (dsp.enhancerWrite + 1) & enhancerMask;
    const float enhancerMix = clampScalar (dsp.enhancerMix + dsp.modEnhancerMix, -1.0f, 1.0f);
    const float dry = excited * (1.0f - std::fabs (enhancerMix));
    const float level = dsp.masterLevel * dsp.masterLevel;

    for (int c = 0; c < 2; ++c)
    {
        const float seconds = clampScalar (dsp.enhancerDelay[c] + dsp.modEnhancerDelay, 0.0f, maxEnhancerDelay);
        const float tap = readLine (lines.enhancer, dsp.enhancerLength, dsp.enhancerWrite, 1.0f + sampleRate * seconds);
        const float enhanced = dry + tap * enhancerMix;

        const float blocked = enhanced - dsp.dcPrevInput[c] + dsp.dcCoefficient[c] * dsp.dcPrevOutput[c];
        dsp.dcPrevInput[c] = enhanced;
        dsp.dcPrevOutput[c] = blocked;

        dsp.outputSample[c] = blocked * level;
    }
}
}

//==============================================================================
namespace
{
void clearLines (float* exciter, float* enhancer) noexcept
{
    std::fill (exciter, exciter + 2 * VeltCore::exciterLineLength, 0.0f);
    std::fill (enhancer, enhancer + VeltCore::enhancerLineLength, 0.0f);
}
}

void VeltCore::initOutputStage() noexcept
{
    velt::voice::initOutputStage (dsp);
    clearLines (exciterLine.get(), enhancerLine.get());
}

void VeltCore::resetOutputStage() noexcept
{
    velt::voice::resetOutputStage (dsp);
    clearLines (exciterLine.get(), enhancerLine.get());
}

void VeltCore::decimatePaths() noexcept
{
    velt::voice::decimateLanes<velt::simd::VectorLanes> (dsp, oversampling);
}

void VeltCore::stepOutputStage() noexcept
{
    velt::voice::stepOutputStage (dsp, { exciterLine.get(), enhancerLine.get() }, static_cast<float> (sampleRate));
}
