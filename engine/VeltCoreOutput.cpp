#include "engine/VeltCore.h"
#include "engine/OutputKernel.h"

#include <algorithm>
#include <cmath>

namespace velt::voice
{
namespace
{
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
void decimateLanes (DspState& dsp, int oversampling) noexcept
{
    kernel::decimate<Lanes> (dsp, oversampling);
}

template void decimateLanes<simd::ScalarLanes> (DspState&, int) noexcept;
template void decimateLanes<simd::VectorLanes> (DspState&, int) noexcept;

void stepOutputStage (DspState& dsp, const DelayLines& lines, float sampleRate) noexcept
{
    constexpr auto everything = VoicePlan::everything();
    kernel::stepOutputStage (dsp, lines, sampleRate, everything);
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
