#include "engine/VeltCore.h"

#include "engine/ModulationRecords.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

// setParameter and the setters: every conversion runs on the caller's thread and
// reaches the audio thread as data items, pointer items and ramp requests.

namespace
{
constexpr float parameterRampSeconds = 0.05f;
constexpr float switchRampSeconds = 0.02f;   // oscillator routing, Filter 3 on/off
constexpr float minimumBreathTime = 0.00005f;
constexpr int32_t allBits = -1;

// Tempo-synced LFOs: 48/60 with four beats and 192 length units per whole note,
// as the single-precision number just above 0.8.
constexpr float lfoTempoFactor = 0.80000007f;

// Filter cutoff in semitones of the filter pitch, addressed by ten times the Cutoff
// parameter; the extra last entry keeps the interpolation at 10 inside the table.
constexpr std::array<float, 102> cutoffCurve = []
{
    std::array<float, 102> curve {};
    for (int i = 0; i <= 100; ++i)
    {
        if (i <= 24)
            curve[(size_t) i] = -12.0f + 2.0f * (float) i;
        else if (i <= 84)
            curve[(size_t) i] = 36.0f + (float) (i - 24);
        else if (i <= 90)
            curve[(size_t) i] = 96.0f + 2.0f * (float) (i - 84);
        else
            curve[(size_t) i] = 108.0f + 4.0f * (float) (i - 90);
    }
    curve[101] = curve[100];
    return curve;
}();

struct FilterModeConstants
{
    float cutoffOffset;
    float feedbackMax;
    float outputBoost;
    int32_t compensate;
};

// LPF24, LPF12, HPF12, BPF12; HPF12 has no resonance level boost.
constexpr FilterModeConstants filterModes[4] = {
    { 0.598f, 10.0f, 3.5f, allBits },
    { 0.2f, 4.268017f, 1.4f, allBits },
    { 0.2f, 4.268017f, 1.4f, 0 },
    { 0.2f, 4.268017f, 1.4f, allBits },
};

float onOff (float value) noexcept { return value >= 0.5f ? 1.0f : 0.0f; }
int whole (float value) noexcept { return static_cast<int> (value); }

void pushPointer (VeltCore& core, void* slot, const void* variable) noexcept
{
    core.pushData (slot, static_cast<uint64_t> (reinterpret_cast<uintptr_t> (variable)));
}

// Parameter indexes the rate and sync setters read back from the program record.
constexpr uint32_t oscSyncIndex (int oscillator) { return static_cast<uint32_t> (oscillator * 9); }
constexpr uint32_t lfoBpmSyncIndex (int lfo) { return static_cast<uint32_t> (78 + lfo * 4); }
constexpr uint32_t lfoSpeedIndex (int lfo) { return static_cast<uint32_t> (79 + lfo * 4); }
constexpr uint32_t lfoBeatIndex (int lfo) { return static_cast<uint32_t> (138 + lfo); }
}

void VeltCore::setParameter (uint32_t index, uint32_t /*sampleOffset: every item is queued at time 0*/, float value) noexcept
{
    // The setters read other stored values back, so a store and its items go out together;
    // under the same lock a value held back never overtakes a newer one.
    const std::lock_guard<std::recursive_mutex> lock (programLock);

    // Values held back earlier go first.
    applyPendingLocked();
    storeAndConvert (index, value);
}

void VeltCore::storeAndConvert (uint32_t index, float value) noexcept
{
    const auto* info = ParameterTable::getInfo (index);

    // A non-finite value has no place in the range: a NaN would reach the tables as an index.
    if (info == nullptr || ! std::isfinite (value))
        return;

    const float v = std::min (std::max (value, info->minValue), info->maxValue);
    program.values[index] = v;
    convertParameter (index, v);
}

void VeltCore::reportFullRing() noexcept
{
    // One line a second however many pushes fail.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds> (
                         std::chrono::steady_clock::now().time_since_epoch()).count();
    auto last = lastFullRingReport.load (std::memory_order_relaxed);

    if (now - last >= 1000 && lastFullRingReport.compare_exchange_strong (last, now, std::memory_order_relaxed))
    {
        std::fputs ("Data queue full!!\n", stdout);
        std::fflush (stdout);
    }
}

bool VeltCore::applyPendingParameters() noexcept
{
    const std::lock_guard<std::recursive_mutex> lock (programLock);
    applyPendingLocked();
    return ! pendingParameters.any();
}

void VeltCore::applyPendingLocked() noexcept
{
    if (pendingParameters.any())
        pendingParameters.takeEach ([this] (uint32_t index) { convertParameter (index, program.values[index]); });
}

void VeltCore::convertParameter (uint32_t index, float v) noexcept
{
    const auto droppedBefore = droppedPushes.load (std::memory_order_relaxed);
    convertParameterValue (index, v);

    // Any drop meanwhile (another thread's too) marks this parameter: converting it again is harmless.
    if (droppedPushes.load (std::memory_order_relaxed) != droppedBefore)
    {
        pendingParameters.mark (index);
        reportFullRing();
    }
}

void VeltCore::convertParameterValue (uint32_t index, float v) noexcept
{
    const int i = static_cast<int> (index);

    if (i < 36)
    {
        const int osc = i / 9;

        switch (i % 9)
        {
            case 0: setOscSync (osc, v); break;
            case 1: setOscSemi (osc, v); break;
            case 2: setOscTune (osc, v); break;
            case 3: setOscSawLevel (osc, v); break;
            case 4: setOscTriLevel (osc, v); break;
            case 5: osc < 3 ? setOscPwmLevel (osc, v) : setOsc4NoiseLevel (v); break;
            case 6: osc < 3 ? setOscPwmWidth (osc, v) : setOsc4NoiseLoFi (v); break;
            case 7: setOscOutput1 (osc, v); break;
            default: setOscOutput2 (osc, v); break;
        }
    }
    else if (i < 46)
    {
        const int filter = (i - 36) / 5;

        switch ((i - 36) % 5)
        {
            case 0: setFilterType (filter, v); break;
            case 1: setFilterFrequency (filter, v); break;
            case 2: setFilterResonance (filter, v); break;
            case 3: setFilterKeyTrack (filter, v); break;
            default: setFilterBreath (filter, v); break;
        }
    }
    else if (i < 52)
    {
        switch (i)
        {
            case 46: setFilterConnection (v); break;
            case 47: setFilter3Enabled (v); break;
            case 48: setFilter3Stages (v); break;
            case 49: setFilter3Frequency (v); break;
            case 50: setFilter3Resonance (v); break;
            default: setFilter3Mix (v); break;
        }
    }
    else if (i < 56)
    {
        const int amp = (i - 52) / 2;
        (i - 52) % 2 == 0 ? setAmpLevel (amp, v) : setAmpBreath (amp, v);
    }
    else if (i < 76)
    {
        const int eg = (i - 56) / 5;

        switch ((i - 56) % 5)
        {
            case 0: setEgAttack (eg, v); break;
            case 1: setEgDecay (eg, v); break;
            case 2: setEgSustain (eg, v); break;
            case 3: setEgRelease (eg, v); break;
            default: setEgRetrigger (eg, v); break;
        }
    }
    else if (i < 84)
    {
        const int lfo = (i - 76) / 4;

        switch ((i - 76) % 4)
        {
            case 0: setLfoWaveform (lfo, v); break;
            case 1: setLfoKeySync (lfo, v); break;
            case 2: setLfoBpmSync (lfo, v); break;
            default: applyLfoSpeedIfFree (lfo, v); break;
        }
    }
    else if (i < 116)
    {
        const int slot = (i - 84) / 4;

        switch ((i - 84) % 4)
        {
            case 0: setModSource1 (slot, v); break;
            case 1: setModSource2 (slot, v); break;
            case 2: setModDestination (slot, v); break;
            default: setModDepth (slot, v); break;
        }
    }
    else
    {
        switch (i)
        {
            case 116: setTranspose (v); break;
            case 117: setPitchBendRange (v); break;
            case 118: setGlideMidiEnabled (v); break;
            case 119: setGlideMode (v); break;
            case 120: setGlideSpeed (v); break;
            case 121: setEqLowGain (v); break;
            case 122: setEqHighGain (v); break;
            case 123: setExciterFrequency (v); break;
            case 124: setExciterMix (v); break;
            case 125: setEnhancerDelayLeft (v); break;
            case 126: setEnhancerDelayRight (v); break;
            case 127: setEnhancerMix (v); break;
            case 128: setMasterTune (v); break;
            case 129: setMasterLevel (v); break;
            case 130: case 131: case 132: case 133: setOscWaveform2 (i - 130, v); break;
            case 138: case 139: applyLfoBeatIfSynced (i - 138, v); break;
            case 141: setGateOpenTime (v); break;
            case 142: setGateCloseTime (v); break;
            case 143: setPitchBendTime (v); break;
            case 144: setBreathTime (v); break;
            case 145: setGlideControlTime (v); break;
            case 146: case 147: setFilterBreathSubMod (i - 146, v); break;
            case 148: case 149: setAmpBreathSubMod (i - 148, v); break;
            case 150: setGlideMinimumSpeed (v); break;
            case 151: setAnalog (v); break;
            default: break;   // waveform 3 and the placeholders are only stored
        }
    }
}

void VeltCore::applyAllParameters() noexcept
{
    {
        const std::lock_guard<std::recursive_mutex> lock (programLock);

        // Every parameter is converted now, the held-back ones with the rest.
        pendingParameters.takeEach ([] (uint32_t) {});

        for (uint32_t index = 0; index < ParameterTable::numParameters; ++index)
            storeAndConvert (index, program.values[index]);
    }

    // Callers hold the audio thread off, so the data items can be applied here at once;
    // ramp requests stay queued for the render.
    applyDataUntil (allQueued);
}

//==============================================================================
// Oscillators

void VeltCore::setOscSync (int oscillator, float value) noexcept
{
    pushData (&dsp.oscSync[oscillator], onOff (value), 0);

    // Each oscillator follows the nearest lower one whose own Sync is off, or the master phase.
    const float* sinceWrap = &dsp.masterSinceWrap;
    const int32_t* wrapped = &dsp.masterWrapped;

    for (int k = 0; k < 4; ++k)
    {
        if (k > 0 && program.values[oscSyncIndex (k - 1)] < 0.5f)
        {
            sinceWrap = &dsp.oscSinceWrap[k - 1];
            wrapped = &dsp.oscWrapped[k - 1];
        }

        pushPointer (*this, &dsp.syncSinceWrapSource[k], sinceWrap);
        pushPointer (*this, &dsp.syncWrappedSource[k], wrapped);
    }
}

void VeltCore::setOscSemi (int oscillator, float value) noexcept
{
    pushRamp (&dsp.oscSemi[oscillator], static_cast<float> (whole (value)), parameterRampSeconds, 0);
}

void VeltCore::setOscTune (int oscillator, float value) noexcept
{
    pushRamp (&dsp.oscTune[oscillator], value * 0.01f, parameterRampSeconds, 0);
}

void VeltCore::setOscSawLevel (int oscillator, float value) noexcept
{
    pushRamp (&dsp.oscSawLevel[oscillator], value * 0.1f, parameterRampSeconds, 0);
}

void VeltCore::setOscTriLevel (int oscillator, float value) noexcept
{
    pushRamp (&dsp.oscTriLevel[oscillator], value * 0.1f, parameterRampSeconds, 0);
}

void VeltCore::setOscPwmLevel (int oscillator, float value) noexcept
{
    pushRamp (&dsp.oscPwmLevel[oscillator], value * 0.1f, parameterRampSeconds, 0);
}

void VeltCore::setOscPwmWidth (int oscillator, float value) noexcept
{
    pushRamp (&dsp.oscPwmWidth[oscillator], value * 0.1f, parameterRampSeconds, 0);
}

void VeltCore::setOsc4NoiseLevel (float value) noexcept
{
    pushRamp (&dsp.oscNoiseLevel[3], value * 0.1f, parameterRampSeconds, 0);
}

void VeltCore::setOsc4NoiseLoFi (float value) noexcept
{
    // Oscillator 4 has no pulse; its width follows the Lo-Fi amount.
    pushRamp (&dsp.oscPwmWidth[3], value * 0.1f, parameterRampSeconds, 0);
    pushRamp (&dsp.oscNoiseLoFi[3], value * 0.1f, parameterRampSeconds, 0);
}

void VeltCore::setOscOutput1 (int oscillator, float value) noexcept
{
    pushRamp (&dsp.oscToBus1[oscillator], onOff (value), switchRampSeconds, 0);
}

void VeltCore::setOscOutput2 (int oscillator, float value) noexcept
{
    pushRamp (&dsp.oscToBus2[oscillator], onOff (value), switchRampSeconds, 0);
}

void VeltCore::setOscWaveform2 (int oscillator, float value) noexcept
{
    const int w = whole (value);

    // Positions 0..2 are the audio inputs (L+R, L, R); from 3 on, wave table w - 2.
    struct Selection { int32_t wave; float waveGain, leftGain, rightGain; };
    const Selection selection = w == 0 ? Selection { 1, 0.0f, 1.0f, 1.0f }
                              : w == 1 ? Selection { 1, 0.0f, 2.0f, 0.0f }
                              : w == 2 ? Selection { 1, 0.0f, 0.0f, 2.0f }
                                       : Selection { w - 2, 1.0f, 0.0f, 0.0f };

    pushData (&dsp.oscWaveform2[oscillator], selection.wave, 0);
    pushData (&dsp.oscWaveGain[oscillator], selection.waveGain, 0);
    pushData (&dsp.oscInputLeftGain[oscillator], selection.leftGain, 0);
    pushData (&dsp.oscInputRightGain[oscillator], selection.rightGain, 0);
}

//==============================================================================
// Filters

void VeltCore::setFilterType (int filter, float value) noexcept
{
    const int type = whole (value);
    const float* outputs[4] = { &dsp.filterOutLowPass24[filter], &dsp.filterOutLowPass12[filter],
                                &dsp.filterOutHighPass12[filter], &dsp.filterOutBandPass12[filter] };
    const auto& mode = filterModes[type];

    pushPointer (*this, &dsp.filterOutputSelect[filter], outputs[type]);
    pushPointer (*this, &dsp.filterModeConstant[filter], &dsp.filterModeConstants[type]);
    pushData (&dsp.filterCutoffOffset[filter], mode.cutoffOffset, 0);
    pushData (&dsp.filterFeedbackMax[filter], mode.feedbackMax, 0);
    pushData (&dsp.filterOutputBoost[filter], mode.outputBoost, 0);
    pushData (&dsp.filterCompensate[filter], mode.compensate, 0);
}

void VeltCore::setFilterFrequency (int filter, float value) noexcept
{
    const float x = value * 10.0f;
    const int k = whole (x);
    const float note = cutoffCurve[(size_t) k] + (cutoffCurve[(size_t) k + 1] - cutoffCurve[(size_t) k]) * (x - (float) k);
    pushRamp (&dsp.filterFrequency[filter], note, parameterRampSeconds, 0);
}

void VeltCore::setFilterResonance (int filter, float value) noexcept
{
    pushRamp (&dsp.filterResonance[filter], value * 0.1f, parameterRampSeconds, 0);
}

void VeltCore::setFilterKeyTrack (int filter, float value) noexcept
{
    pushRamp (&dsp.filterKeyTrack[filter], value * 0.1f, parameterRampSeconds, 0);
}

void VeltCore::setFilterBreath (int filter, float value) noexcept
{
    pushRamp (&dsp.filterBreath[filter], value * 15.0f, parameterRampSeconds, 0);
}

const float* VeltCore::breathSubModSource (float value) const noexcept
{
    const int s = whole (value);
    return s == 0 ? &dsp.gate : &dsp.egOutput[s - 1];
}

void VeltCore::setFilterBreathSubMod (int filter, float value) noexcept
{
    pushPointer (*this, &dsp.filterBreathSubModSource[filter], breathSubModSource (value));
}

void VeltCore::setFilterConnection (float value) noexcept
{
    const int c = whole (value);
    const float* filterTwoInput = c == 0 ? dsp.filterOneDelayed : dsp.busTwoDelayed;
    const float* path2Source = c == 2 ? dsp.filterTwoOut : dsp.silentBuffer;

    pushPointer (*this, &dsp.filterTwoInput, filterTwoInput);
    pushPointer (*this, &dsp.path2Source, path2Source);
    pushData (&dsp.filterConnectionGain1, c == 0 ? 0.0f : 1.0f, 0);
    pushData (&dsp.filterConnectionGain2, c == 2 ? 0.0f : 1.0f, 0);
}

void VeltCore::setFilter3Enabled (float value) noexcept
{
    pushRamp (&dsp.filter3Enabled, onOff (value), switchRampSeconds, 0);
}

void VeltCore::setFilter3Stages (float value) noexcept
{
    pushData (&dsp.filter3Stages, static_cast<int32_t> (whole (value)), 0);
}

void VeltCore::setFilter3Frequency (float value) noexcept
{
    pushRamp (&dsp.filter3Frequency, value * 0.1f, parameterRampSeconds, 0);
}

void VeltCore::setFilter3Resonance (float value) noexcept
{
    pushRamp (&dsp.filter3Resonance, value * 0.1f, parameterRampSeconds, 0);
}

void VeltCore::setFilter3Mix (float value) noexcept
{
    pushRamp (&dsp.filter3Mix, value * 0.1f, parameterRampSeconds, 0);
}

//==============================================================================
// Amplifiers and envelopes

void VeltCore::setAmpLevel (int amp, float value) noexcept
{
    pushRamp (&dsp.ampLevel[amp], value * 0.1f, parameterRampSeconds, 0);
}

void VeltCore::setAmpBreath (int amp, float value) noexcept
{
    pushRamp (&dsp.ampBreath[amp], value * 0.1f, parameterRampSeconds, 0);
}

void VeltCore::setAmpBreathSubMod (int amp, float value) noexcept
{
    pushPointer (*this, &dsp.ampBreathSubModSource[amp], breathSubModSource (value));
}

void VeltCore::setEgAttack (int eg, float value) noexcept
{
    pushData (&dsp.egStageTime[0][eg], value * 0.1f, 0);
}

void VeltCore::setEgDecay (int eg, float value) noexcept
{
    pushData (&dsp.egStageTime[1][eg], value * 0.1f, 0);
}

void VeltCore::setEgSustain (int eg, float value) noexcept
{
    pushRamp (&dsp.egSustain[eg], value * 0.1f, parameterRampSeconds, 0);
}

void VeltCore::setEgRelease (int eg, float value) noexcept
{
    pushData (&dsp.egStageTime[3][eg], value * 0.1f, 0);
}

void VeltCore::setEgRetrigger (int eg, float value) noexcept
{
    pushData (&dsp.egRetrigger[eg], onOff (value), 0);
}

//==============================================================================
// LFOs

void VeltCore::setLfoWaveform (int lfo, float value) noexcept
{
    const int w = whole (value);
    pushData (&dsp.lfoSawWeight[lfo], w == 0 ? 1.0f : 0.0f, 0);
    pushData (&dsp.lfoTriangleWeight[lfo], w == 1 ? 1.0f : 0.0f, 0);
    pushData (&dsp.lfoSquareWeight[lfo], w == 2 ? 1.0f : 0.0f, 0);
}

void VeltCore::setLfoKeySync (int lfo, float value) noexcept
{
    pushData (&dsp.lfoKeySync[lfo], onOff (value), 0);
}

void VeltCore::setLfoBpmSync (int lfo, float value) noexcept
{
    if (value >= 0.5f)
        applyLfoTempoRate (lfo);
    else
        applyLfoFreeRate (lfo);
}

void VeltCore::applyLfoSpeedIfFree (int lfo, float /*value: read back from the program*/) noexcept
{
    if (program.values[lfoBpmSyncIndex (lfo)] < 0.5f)
        applyLfoFreeRate (lfo);
}

void VeltCore::applyLfoBeatIfSynced (int lfo, float /*value: read back from the program*/) noexcept
{
    if (program.values[lfoBpmSyncIndex (lfo)] >= 0.5f)
        applyLfoTempoRate (lfo);
}

void VeltCore::applyLfoFreeRate (int lfo) noexcept
{
    const float x = 10.0f * std::clamp (program.values[lfoSpeedIndex (lfo)], 0.0f, 10.0f);
    const int k = whole (x);
    const float increment = k >= 100 ? lfoRateCurve[100]
                                     : lfoRateCurve[k] + (lfoRateCurve[k + 1] - lfoRateCurve[k]) * (x - (float) k);
    pushData (&dsp.lfoIncrement[lfo], increment, 0);
}

void VeltCore::applyLfoTempoRate (int lfo) noexcept
{
    const double length = ParameterTable::getLfoBeatLength (whole (program.values[lfoBeatIndex (lfo)]));
    const auto increment = static_cast<float> (lfoTempoFactor * tempo / (length * sampleRate));
    pushData (&dsp.lfoIncrement[lfo], increment, 0);
}

//==============================================================================
// Modulation slots

void VeltCore::setModSource1 (int slot, float value) noexcept
{
    const int p = whole (value);
    const auto& record = ModulationRecords::sources[p];
    pushData (&dsp.modSource1Scale[slot], record.scale, 0);
    pushData (&dsp.modSource1Offset[slot], record.offset, 0);
    pushPointer (*this, &dsp.modSource1[slot], p == 0 ? &dsp.constantZero : modSourceVariable (p));
}

void VeltCore::setModSource2 (int slot, float value) noexcept
{
    const int p = whole (value);
    const auto& record = ModulationRecords::sources[p];
    pushData (&dsp.modSource2Scale[slot], record.scale, 0);
    pushData (&dsp.modSource2Offset[slot], record.offset, 0);
    pushPointer (*this, &dsp.modSource2[slot], p == 0 ? &dsp.constantOne : modSourceVariable (p));
}

void VeltCore::setModDestination (int slot, float value) noexcept
{
    const int p = whole (value);
    const auto& record = ModulationRecords::destinations[p];
    pushData (&dsp.modDestinationScale[slot], record.scale, 0);
    pushData (&dsp.modDestinationOffset[slot], record.offset, 0);
    pushPointer (*this, &dsp.modDestination[slot], modDestinationAccumulator (p));
}

void VeltCore::setModDepth (int slot, float value) noexcept
{
    pushRamp (&dsp.modDepth[slot], value * 0.1f, parameterRampSeconds, 0);
}

const float* VeltCore::modSourceVariable (int position) const noexcept
{
    if (position <= 2) return &dsp.breath;
    if (position == 3) return &dsp.vibrato;
    if (position == 4) return &dsp.vibratoRaw;
    if (position == 5) return &dsp.pitchBend;
    if (position == 6) return &dsp.glideControl;
    if (position <= 8) return &dsp.pitchSum;
    if (position <= 10) return &dsp.velocity;
    if (position == 11) return &dsp.gate;
    if (position <= 19) return &dsp.egOutput[(position - 12) / 2];
    if (position <= 23) return &dsp.lfoOutput[(position - 20) / 2];

    // Eight positions per oscillator: output, SAW, TRI, then PWM (noise on oscillator 4).
    const int osc = (position - 24) / 8;
    switch ((position - 24) % 8 / 2)
    {
        case 0: return &dsp.oscOutput[osc];
        case 1: return &dsp.oscSawSignal[osc];
        case 2: return &dsp.oscTriSignal[osc];
        default: return osc < 3 ? &dsp.oscPwmSignal[osc] : &dsp.oscNoiseSignal[osc];
    }
}

float* VeltCore::modDestinationAccumulator (int position) noexcept
{
    if (position == 0) return &dsp.modSink;
    if (position == 1) return &dsp.modMasterPitch;
    if (position == 2) return &dsp.modMasterPwmWidth;

    if (position <= 26)
    {
        // Six positions per oscillator; oscillator 4 has noise level and Lo-Fi in place of PWM.
        const int osc = (position - 3) / 6;
        switch ((position - 3) % 6)
        {
            case 0: return &dsp.modOscPitch[osc];
            case 1: return &dsp.modOscFm[osc];
            case 2: return &dsp.modOscSawLevel[osc];
            case 3: return &dsp.modOscTriLevel[osc];
            case 4: return osc < 3 ? &dsp.modOscPwmLevel[osc] : &dsp.modOscNoiseLevel[osc];
            default: return osc < 3 ? &dsp.modOscPwmPhase[osc] : &dsp.modOscNoiseLoFi[osc];
        }
    }

    switch (position)
    {
        case 27: return &dsp.modFilterFrequency[0];
        case 28: return &dsp.modFilterResonance[0];
        case 29: return &dsp.modFilterFrequency[1];
        case 30: return &dsp.modFilterResonance[1];
        case 31: return &dsp.modFilter3Frequency;
        case 32: return &dsp.modFilter3Resonance;
        case 33: return &dsp.modFilter3Mix;
        case 34: return &dsp.modAmpMasterLevel;
        case 35: return &dsp.modAmpLevel[0];
        case 36: return &dsp.modAmpLevel[1];
        case 41: return &dsp.modExciterFrequency;
        case 42: return &dsp.modExciterMix;
        case 43: return &dsp.modEnhancerDelay;
        case 44: return &dsp.modEnhancerMix;
        default: return &dsp.modEgRate[position - 37];
    }
}

//==============================================================================
// Pitch, glide, equaliser, exciter, enhancer, master, smoothing times

void VeltCore::setTranspose (float value) noexcept
{
    pushData (&dsp.transpose, static_cast<float> (whole (value)), 0);
}

void VeltCore::setPitchBendRange (float value) noexcept
{
    pushRamp (&dsp.pitchBendRange, value, parameterRampSeconds, 0);
}

void VeltCore::setGlideMidiEnabled (float value) noexcept
{
    pushData (&dsp.glideMidiEnabled, onOff (value), 0);
}

void VeltCore::setGlideMode (float value) noexcept
{
    pushData (&dsp.glideMode, onOff (value), 0);
}

void VeltCore::setGlideSpeed (float value) noexcept
{
    pushRamp (&dsp.glideSpeed, value * 0.1f, parameterRampSeconds, 0);
}

void VeltCore::setGlideMinimumSpeed (float value) noexcept
{
    pushRamp (&dsp.glideMinimumSpeed, value * 0.1f, parameterRampSeconds, 0);
}

void VeltCore::setEqLowGain (float value) noexcept
{
    const double k = dsp.eqLowK;
    const double a = std::pow (10.0, value / 20.0);
    double b0, b1, a1;

    if (a >= 1.0)
    {
        b0 = (1.0 + k * a) / (1.0 + k);
        b1 = (k * a - 1.0) / (1.0 + k);
        a1 = (1.0 - k) / (1.0 + k);
    }
    else
    {
        const double kc = k / a;
        b0 = (1.0 + k) / (1.0 + kc);
        b1 = (k - 1.0) / (1.0 + kc);
        a1 = (1.0 - kc) / (1.0 + kc);
    }

    pushData (&dsp.eqLowB0, static_cast<float> (b0), 0);
    pushData (&dsp.eqLowB1, static_cast<float> (b1), 0);
    pushData (&dsp.eqLowA1, static_cast<float> (a1), 0);
}

void VeltCore::setEqHighGain (float value) noexcept
{
    const double k = dsp.eqHighK;
    const double a = std::pow (10.0, value / 20.0);
    double b0, b1, a1;

    if (a >= 1.0)
    {
        b0 = (1.0 + k * a) / (1.0 + k);
        b1 = (1.0 - k * a) / (1.0 + k);
        a1 = (k - 1.0) / (k + 1.0);
    }
    else
    {
        const double kc = k / a;
        b0 = (1.0 + k) / (1.0 + kc);
        b1 = (1.0 - k) / (1.0 + kc);
        a1 = (kc - 1.0) / (1.0 + kc);
    }

    pushData (&dsp.eqHighB0, static_cast<float> (b0), 0);
    pushData (&dsp.eqHighB1, static_cast<float> (b1), 0);
    pushData (&dsp.eqHighA1, static_cast<float> (a1), 0);
}

void VeltCore::setExciterFrequency (float value) noexcept
{
    pushRamp (&dsp.exciterFrequency, value * 0.1f, parameterRampSeconds, 0);
}

void VeltCore::setExciterMix (float value) noexcept
{
    pushRamp (&dsp.exciterMix, value * 0.1f, parameterRampSeconds, 0);
}

void VeltCore::setEnhancerDelayLeft (float value) noexcept
{
    pushRamp (&dsp.enhancerDelay[0], value * 0.001f, parameterRampSeconds, 0);
}

void VeltCore::setEnhancerDelayRight (float value) noexcept
{
    pushRamp (&dsp.enhancerDelay[1], value * 0.001f, parameterRampSeconds, 0);
}

void VeltCore::setEnhancerMix (float value) noexcept
{
    pushRamp (&dsp.enhancerMix, value * 0.1f, parameterRampSeconds, 0);
}

void VeltCore::setMasterTune (float value) noexcept
{
    pushData (&dsp.masterTune, value * 0.01f, 0);
}

void VeltCore::setMasterLevel (float value) noexcept
{
    pushRamp (&dsp.masterLevel, value * 0.1f, parameterRampSeconds, 0);
}

void VeltCore::setGateOpenTime (float value) noexcept
{
    pushData (&dsp.gateOpenTime, value * 0.001f, 0);
}

void VeltCore::setGateCloseTime (float value) noexcept
{
    pushData (&dsp.gateCloseTime, value * 0.001f, 0);
}

void VeltCore::setPitchBendTime (float value) noexcept
{
    pushData (&dsp.pitchBendTime, value * 0.001f, 0);
}

void VeltCore::setBreathTime (float value) noexcept
{
    pushData (&dsp.breathTime, std::max (value * 0.001f, minimumBreathTime), 0);
}

void VeltCore::setGlideControlTime (float value) noexcept
{
    pushData (&dsp.glideControlTime, value * 0.001f, 0);
}

void VeltCore::setAnalog (float value) noexcept
{
    pushData (&dsp.analogAmount, value * value * value * 0.001f, 0);
}
