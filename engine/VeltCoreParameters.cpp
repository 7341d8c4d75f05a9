#include "engine/VeltCore.h"

void VeltCore::setParameter (uint32_t index, uint32_t sampleOffset, float value) noexcept
{
}

void VeltCore::applyAllParameters() noexcept
{
}

void VeltCore::setOscSync (int oscillator, float value) noexcept
{
}

void VeltCore::setOscSemi (int oscillator, float value) noexcept
{
}

void VeltCore::setOscTune (int oscillator, float value) noexcept
{
}

void VeltCore::setOscSawLevel (int oscillator, float value) noexcept
{
}

void VeltCore::setOscTriLevel (int oscillator, float value) noexcept
{
}

void VeltCore::setOscPwmLevel (int oscillator, float value) noexcept
{
}

void VeltCore::setOscPwmWidth (int oscillator, float value) noexcept
{
}

void VeltCore::setOsc4NoiseLevel (float value) noexcept
{
}

void VeltCore::setOsc4NoiseLoFi (float value) noexcept
{
}

void VeltCore::setOscOutput1 (int oscillator, float value) noexcept
{
}

void VeltCore::setOscOutput2 (int oscillator, float value) noexcept
{
}

void VeltCore::setOscWaveform2 (int oscillator, float value) noexcept
{
}

void VeltCore::setFilterType (int filter, float value) noexcept
{
}

void VeltCore::setFilterFrequency (int filter, float value) noexcept
{
}

void VeltCore::setFilterResonance (int filter, float value) noexcept
{
}

void VeltCore::setFilterKeyTrack (int filter, float value) noexcept
{
}

void VeltCore::setFilterBreath (int filter, float value) noexcept
{
}

void VeltCore::setFilterBreathSubMod (int filter, float value) noexcept
{
}

void VeltCore::setFilterConnection (float value) noexcept
{
}

void VeltCore::setFilter3Enabled (float value) noexcept
{
}

void VeltCore::setFilter3Stages (float value) noexcept
{
}

void VeltCore::setFilter3Frequency (float value) noexcept
{
}

void VeltCore::setFilter3Resonance (float value) noexcept
{
}

void VeltCore::setFilter3Mix (float value) noexcept
{
}

void VeltCore::setAmpLevel (int amp, float value) noexcept
{
}

void VeltCore::setAmpBreath (int amp, float value) noexcept
{
}

void VeltCore::setAmpBreathSubMod (int amp, float value) noexcept
{
}

void VeltCore::setEgAttack (int eg, float value) noexcept
{
}

void VeltCore::setEgDecay (int eg, float value) noexcept
{
}

void VeltCore::setEgSustain (int eg, float value) noexcept
{
}

void VeltCore::setEgRelease (int eg, float value) noexcept
{
}

void VeltCore::setEgRetrigger (int eg, float value) noexcept
{
}

void VeltCore::setLfoWaveform (int lfo, float value) noexcept
{
}

void VeltCore::setLfoKeySync (int lfo, float value) noexcept
{
}

void VeltCore::setLfoBpmSync (int lfo, float value) noexcept
{
}

void VeltCore::applyLfoSpeedIfFree (int lfo, float value) noexcept
{
}

void VeltCore::applyLfoBeatIfSynced (int lfo, float value) noexcept
{
}

void VeltCore::applyLfoFreeRate (int lfo) noexcept
{
}

void VeltCore::applyLfoTempoRate (int lfo) noexcept
{
}

void VeltCore::setModSource1 (int slot, float value) noexcept
{
}

void VeltCore::setModSource2 (int slot, float value) noexcept
{
}

void VeltCore::setModDestination (int slot, float value) noexcept
{
}

void VeltCore::setModDepth (int slot, float value) noexcept
{
}

void VeltCore::setTranspose (float value) noexcept
{
}

void VeltCore::setPitchBendRange (float value) noexcept
{
}

void VeltCore::setGlideMidiEnabled (float value) noexcept
{
}

void VeltCore::setGlideMode (float value) noexcept
{
}

void VeltCore::setGlideSpeed (float value) noexcept
{
}

void VeltCore::setGlideMinimumSpeed (float value) noexcept
{
}

void VeltCore::setEqLowGain (float value) noexcept
{
}

void VeltCore::setEqHighGain (float value) noexcept
{
}

void VeltCore::setExciterFrequency (float value) noexcept
{
}

void VeltCore::setExciterMix (float value) noexcept
{
}

void VeltCore::setEnhancerDelayLeft (float value) noexcept
{
}

void VeltCore::setEnhancerDelayRight (float value) noexcept
{
}

void VeltCore::setEnhancerMix (float value) noexcept
{
}

void VeltCore::setMasterTune (float value) noexcept
{
}

void VeltCore::setMasterLevel (float value) noexcept
{
}

void VeltCore::setGateOpenTime (float value) noexcept
{
}

void VeltCore::setGateCloseTime (float value) noexcept
{
}

void VeltCore::setPitchBendTime (float value) noexcept
{
}

void VeltCore::setBreathTime (float value) noexcept
{
}

void VeltCore::setGlideControlTime (float value) noexcept
{
}

void VeltCore::setAnalog (float value) noexcept
{
}
