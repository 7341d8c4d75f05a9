#include "engine/VeltCore.h"
#include "engine/OscillatorKernel.h"

#include <array>
#include <cmath>

namespace velt::voice
{
namespace
{
constexpr uint32_t noiseSeed = 0xefcdab89u;
constexpr float analogDetune[4] = { 0.01f, -0.5f, 0.9f, -0.8f };

std::array<float, 128> makeFineTuneTable()
{
    std::array<float, 128> table {};
    for (size_t j = 0; j < table.size(); ++j)
        table[j] = static_cast<float> (std::pow (2.0, static_cast<double> (j) / 1536.0));
    return table;
}

const std::array<float, 128> fineTune = makeFineTuneTable();

const std::array<float, waveTableSize> silentWave {};
}

const float* fineTuneTable() noexcept
{
    return fineTune.data();
}

const float* silentWaveTable() noexcept
{
    return silentWave.data();
}

void initOscillators (DspState& dsp) noexcept
{
    for (int k = 0; k < 4; ++k)
    {
        dsp.oscSemi[k] = 0.0f;
        dsp.oscTune[k] = 0.0f;
        dsp.oscSawLevel[k] = 1.0f;
        dsp.oscTriLevel[k] = 0.0f;
        dsp.oscPwmLevel[k] = 0.0f;
        dsp.oscNoiseLevel[k] = 0.0f;
        dsp.oscPwmWidth[k] = 0.0f;
        dsp.oscNoiseLoFi[k] = 0.0f;
        dsp.oscAnalogDetune[k] = analogDetune[k];
        dsp.oscWaveform2[k] = 1;
        dsp.oscWaveGain[k] = 0.0f;
        dsp.oscInputLeftGain[k] = 0.0f;
        dsp.oscInputRightGain[k] = 0.0f;
        dsp.oscToBus1[k] = 0.0f;
        dsp.oscToBus2[k] = 0.0f;
        dsp.oscSync[k] = 0.0f;
        dsp.oscSawSignal[k] = 0.0f;
        dsp.oscTriSignal[k] = 0.0f;
        dsp.oscPwmSignal[k] = 0.0f;
        dsp.oscNoiseSignal[k] = 0.0f;
        dsp.oscOutput[k] = 0.0f;
        dsp.oscSawTable[k] = silentWave.data();
        dsp.oscWave2Table[k] = silentWave.data();
    }

    dsp.syncSinceWrapSource[0] = &dsp.masterSinceWrap;
    dsp.syncWrappedSource[0] = &dsp.masterWrapped;
    for (int k = 1; k < 4; ++k)
    {
        dsp.syncSinceWrapSource[k] = &dsp.oscSinceWrap[k - 1];
        dsp.syncWrappedSource[k] = &dsp.oscWrapped[k - 1];
    }

    dsp.analogAmount = 0.0f;
    for (int j = 0; j < OscillatorState::maxOversampling; ++j)
    {
        dsp.bus1[j] = 0.0f;
        dsp.bus2[j] = 0.0f;
    }
}

void resetOscillators (DspState& dsp) noexcept
{
    for (int k = 0; k < 4; ++k)
    {
        dsp.noiseHoldCounter[k] = 0.0f;
        dsp.noiseHeld[k] = 0.0f;
        dsp.noiseHeldWord[k] = 0;
        dsp.oscPhase[k] = 0.0f;
        dsp.oscPhaseCompensation[k] = 0.0f;
        dsp.oscWrapped[k] = 0;
        dsp.oscSinceWrap[k] = 0.0f;
        dsp.oscSawSignal[k] = 0.0f;
        dsp.oscTriSignal[k] = 0.0f;
        dsp.oscPwmSignal[k] = 0.0f;
        dsp.oscNoiseSignal[k] = 0.0f;
        dsp.oscOutput[k] = 0.0f;
        // B keeps its value, so all four lanes run the same sequence after a reset.
        dsp.noiseStateA[k] = noiseSeed;
    }

    dsp.masterPhase = 0.0f;
    dsp.masterPhaseCompensation = 0.0f;
    dsp.masterWrapped = 0;
    dsp.masterSinceWrap = 0.0f;
}

void stepOscillatorPitches (DspState& dsp, const float* pitchIncrements, int oversampling) noexcept
{
    kernel::stepPitches (dsp, pitchIncrements, oversampling, true);
}

template <typename Lanes>
void runOscillatorLanes (DspState& dsp, float inputLeft, float inputRight, int oversampling) noexcept
{
    constexpr auto everything = VoicePlan::everything();
    kernel::runOscillators<Lanes, kernel::BaselineParts> (dsp, everything, inputLeft, inputRight, oversampling, true);
}

template void runOscillatorLanes<simd::ScalarLanes> (DspState&, float, float, int) noexcept;
template void runOscillatorLanes<simd::VectorLanes> (DspState&, float, float, int) noexcept;
}

//==============================================================================
void VeltCore::initOscillators() noexcept
{
    velt::voice::initOscillators (dsp);
}

void VeltCore::resetOscillators() noexcept
{
    velt::voice::resetOscillators (dsp);
}
