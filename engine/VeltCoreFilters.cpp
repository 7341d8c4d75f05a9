#include "engine/VeltCore.h"
#include "engine/FilterKernel.h"

#include <algorithm>
#include <cmath>

namespace velt::voice
{
namespace
{
constexpr float modeConstant = 6.1905f;
constexpr float lowPass24CutoffOffset = 0.598f;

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

void setUpFilters (DspState& dsp, const FilterTables& tables) noexcept
{
    kernel::setUpFilters (dsp, tables, true);
}

template <typename Lanes>
void runFilterLanes (DspState& dsp, int oversampling) noexcept
{
    auto everything = VoicePlan::everything();
    kernel::planFilterOutputs (dsp, everything);
    everything.highPassRead = everything.bandPassRead = true;
    kernel::runFilters<Lanes> (dsp, everything, oversampling);
}

template void runFilterLanes<simd::ScalarLanes> (DspState&, int) noexcept;
template void runFilterLanes<simd::VectorLanes> (DspState&, int) noexcept;

void stepFilter3 (DspState& dsp) noexcept
{
    kernel::stepFilter3 (dsp);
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
