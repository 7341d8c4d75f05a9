#include "engine/ParameterTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <system_error>

namespace
{
// clang-format off
const ParameterInfo rows[ParameterTable::numParameters] = {
    { "OSC 1 Sync", "Osc1Sync", "", ParameterInfo::onOff, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "OSC 1 Semi", "Osc1Semi", "Semitones", ParameterInfo::integer, -36.0f, 36.0f, 0.0f, 1.0f, 0.0f },
    { "OSC 1 Tune", "Osc1Tune", "Cents", ParameterInfo::cents, -50.0f, 50.0f, 0.0f, 1.0f, 0.0f },
    { "OSC 1 SAW Level", "Osc1SawLevel", "", ParameterInfo::continuous, 0.0f, 10.0f, 10.0f, 0.1f, 0.0f },
    { "OSC 1 TRI Level", "Osc1TriLevel", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "OSC 1 PWM Level", "Osc1PwmLevel", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "OSC 1 PWM Width", "Osc1PwmWidth", "%", ParameterInfo::continuous, 0.0f, 10.0f, 5.0f, 0.1f, 0.0f },
    { "OSC 1 Output 1", "Osc1Output1", "", ParameterInfo::onOff, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { "OSC 1 Output 2", "Osc1Output2", "", ParameterInfo::onOff, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "OSC 2 Sync", "Osc2Sync", "", ParameterInfo::onOff, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "OSC 2 Semi", "Osc2Semi", "Semitones", ParameterInfo::integer, -36.0f, 36.0f, 0.0f, 1.0f, 0.0f },
    { "OSC 2 Tune", "Osc2Tune", "Cents", ParameterInfo::cents, -50.0f, 50.0f, 5.0f, 1.0f, 0.0f },
    { "OSC 2 SAW Level", "Osc2SawLevel", "", ParameterInfo::continuous, 0.0f, 10.0f, 10.0f, 0.1f, 0.0f },
    { "OSC 2 TRI Level", "Osc2TriLevel", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "OSC 2 PWM Level", "Osc2PwmLevel", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "OSC 2 PWM Width", "Osc2PwmWidth", "%", ParameterInfo::continuous, 0.0f, 10.0f, 5.0f, 0.1f, 0.0f },
    { "OSC 2 Output 1", "Osc2Output1", "", ParameterInfo::onOff, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { "OSC 2 Output 2", "Osc2Output2", "", ParameterInfo::onOff, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "OSC 3 Sync", "Osc3Sync", "", ParameterInfo::onOff, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "OSC 3 Semi", "Osc3Semi", "Semitones", ParameterInfo::integer, -36.0f, 36.0f, 0.0f, 1.0f, 0.0f },
    { "OSC 3 Tune", "Osc3Tune", "Cents", ParameterInfo::cents, -50.0f, 50.0f, 0.0f, 1.0f, 0.0f },
    { "OSC 3 SAW Level", "Osc3SawLevel", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "OSC 3 TRI Level", "Osc3TriLevel", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "OSC 3 PWM Level", "Osc3PwmLevel", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "OSC 3 PWM Width", "Osc3PwmWidth", "%", ParameterInfo::continuous, 0.0f, 10.0f, 5.0f, 0.1f, 0.0f },
    { "OSC 3 Output 1", "Osc3Output1", "", ParameterInfo::onOff, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "OSC 3 Output 2", "Osc3Output2", "", ParameterInfo::onOff, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "OSC 4 Sync", "Osc4Sync", "", ParameterInfo::onOff, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "OSC 4 Semi", "Osc4Semi", "Semitones", ParameterInfo::integer, -36.0f, 36.0f, 0.0f, 1.0f, 0.0f },
    { "OSC 4 Tune", "Osc4Tune", "Cents", ParameterInfo::cents, -50.0f, 50.0f, 0.0f, 1.0f, 0.0f },
    { "OSC 4 SAW Level", "Osc4SawLevel", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "OSC 4 TRI Level", "Osc4TriLevel", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "OSC 4 Noise Level", "Osc4NoiseLevel", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "OSC 4 Noise Lo-Fi", "Osc4NoiseLoFi", "%", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "OSC 4 Output 1", "Osc4Output1", "", ParameterInfo::onOff, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "OSC 4 Output 2", "Osc4Output2", "", ParameterInfo::onOff, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "Filter 1 Type", "Filter1Type", "", ParameterInfo::choice, 0.0f, 3.0f, 1.0f, 1.0f, 0.0f },
    { "Filter 1 Cutoff", "Filter1Frequency", "", ParameterInfo::continuous, 0.0f, 10.0f, 1.7f, 0.1f, 0.0f },
    { "Filter 1 Resonance", "Filter1Resonance", "", ParameterInfo::continuous, 0.0f, 10.0f, 2.0f, 0.1f, 0.0f },
    { "Filter 1 Key Track", "Filter1KeyTrack", "", ParameterInfo::continuous, -10.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "Filter 1 Breath", "Filter1Breath", "", ParameterInfo::continuous, -10.0f, 10.0f, 7.0f, 0.1f, 0.0f },
    { "Filter 2 Type", "Filter2Type", "", ParameterInfo::choice, 0.0f, 3.0f, 1.0f, 1.0f, 0.0f },
    { "Filter 2 Cutoff", "Filter2Frequency", "", ParameterInfo::continuous, 0.0f, 10.0f, 10.0f, 0.1f, 0.0f },
    { "Filter 2 Resonance", "Filter2Resonance", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "Filter 2 Key Track", "Filter2KeyTrack", "", ParameterInfo::continuous, -10.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "Filter 2 Breath", "Filter2Breath", "", ParameterInfo::continuous, -10.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "Filter Connection", "FilterConnection", "", ParameterInfo::choice, 0.0f, 2.0f, 0.0f, 1.0f, 0.0f },
    { "Filter 3 Enabled", "Filter3Enabled", "", ParameterInfo::onOff, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { "Filter 3 Stage", "Filter3Stage", "", ParameterInfo::integer, 2.0f, 24.0f, 22.0f, 1.0f, 0.0f },
    { "Filter 3 Frequency", "Filter3Frequency", "", ParameterInfo::continuous, 0.0f, 10.0f, 7.0f, 0.1f, 0.0f },
    { "Filter 3 Resonance", "Filter3Resonance", "", ParameterInfo::continuous, -10.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "Filter 3 Mix", "Filter3Mix", "", ParameterInfo::continuous, -10.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "AMP 1 Level", "Amp1Level", "", ParameterInfo::continuous, 0.0f, 10.0f, 10.0f, 0.1f, 0.0f },
    { "AMP 1 Breath", "Amp1Breath", "", ParameterInfo::continuous, 0.0f, 10.0f, 10.0f, 0.1f, 0.0f },
    { "AMP 2 Level", "Amp2Level", "", ParameterInfo::continuous, 0.0f, 10.0f, 10.0f, 0.1f, 0.0f },
    { "AMP 2 Breath", "Amp2Breath", "", ParameterInfo::continuous, 0.0f, 10.0f, 10.0f, 0.1f, 0.0f },
    { "EG 1 Attack", "Eg1Attack", "", ParameterInfo::continuous, 0.0f, 10.0f, 2.6f, 0.1f, 0.0f },
    { "EG 1 Decay", "Eg1Decay", "", ParameterInfo::continuous, 0.0f, 10.0f, 3.1f, 0.1f, 0.0f },
    { "EG 1 Sustain", "Eg1Sustain", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "EG 1 Release", "Eg1Release", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "EG 1 Retrigger", "Eg1Retrigger", "", ParameterInfo::onOff, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "EG 2 Attack", "Eg2Attack", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "EG 2 Decay", "Eg2Decay", "", ParameterInfo::continuous, 0.0f, 10.0f, 5.0f, 0.1f, 0.0f },
    { "EG 2 Sustain", "Eg2Sustain", "", ParameterInfo::continuous, 0.0f, 10.0f, 10.0f, 0.1f, 0.0f },
    { "EG 2 Release", "Eg2Release", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "EG 2 Retrigger", "Eg2Retrigger", "", ParameterInfo::onOff, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "EG 3 Attack", "Eg3Attack", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "EG 3 Decay", "Eg3Decay", "", ParameterInfo::continuous, 0.0f, 10.0f, 5.0f, 0.1f, 0.0f },
    { "EG 3 Sustain", "Eg3Sustain", "", ParameterInfo::continuous, 0.0f, 10.0f, 10.0f, 0.1f, 0.0f },
    { "EG 3 Release", "Eg3Release", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "EG 3 Retrigger", "Eg3Retrigger", "", ParameterInfo::onOff, 0.0f, 1.0f, 0.0f, 0.1f, 0.0f },
    { "EG 4 Attack", "Eg4Attack", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "EG 4 Decay", "Eg4Decay", "", ParameterInfo::continuous, 0.0f, 10.0f, 5.0f, 0.1f, 0.0f },
    { "EG 4 Sustain", "Eg4Sustain", "", ParameterInfo::continuous, 0.0f, 10.0f, 10.0f, 0.1f, 0.0f },
    { "EG 4 Release", "Eg4Release", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "EG 4 Retrigger", "Eg4Retrigger", "", ParameterInfo::onOff, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "LFO 1 Waveform", "Lfo1Waveform", "", ParameterInfo::choice, 0.0f, 2.0f, 1.0f, 1.0f, 0.0f },
    { "LFO 1 Key Sync", "Lfo1KeySync", "", ParameterInfo::onOff, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "LFO 1 BPM Sync", "Lfo1BPMSync", "", ParameterInfo::onOff, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "LFO 1 Speed", "Lfo1Speed", "", ParameterInfo::continuous, 0.0f, 10.0f, 2.0f, 0.1f, 0.0f },
    { "LFO 2 Waveform", "Lfo2Waveform", "", ParameterInfo::choice, 0.0f, 2.0f, 1.0f, 1.0f, 0.0f },
    { "LFO 2 Key Sync", "Lfo2KeySync", "", ParameterInfo::onOff, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "LFO 2 BPM Sync", "Lfo2BpmSync", "", ParameterInfo::onOff, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "LFO 2 Speed", "Lfo2Speed", "", ParameterInfo::continuous, 0.0f, 10.0f, 2.0f, 0.1f, 0.0f },
    { "MOD 1 Source 1", "Mod1Source1", "", ParameterInfo::choice, 0.0f, 55.0f, 12.0f, 1.0f, 0.0f },
    { "MOD 1 Source 2", "Mod1Source2", "", ParameterInfo::choice, 0.0f, 55.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 1 Destination", "Mod1Destination", "", ParameterInfo::choice, 0.0f, 44.0f, 3.0f, 1.0f, 0.0f },
    { "MOD 1 Depth", "Mod1Depth", "", ParameterInfo::continuous, -10.0f, 10.0f, 1.0f, 0.1f, 0.0f },
    { "MOD 2 Source 1", "Mod2Source1", "", ParameterInfo::choice, 0.0f, 55.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 2 Source 2", "Mod2Source2", "", ParameterInfo::choice, 0.0f, 55.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 2 Destination", "Mod2Destination", "", ParameterInfo::choice, 0.0f, 44.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 2 Depth", "Mod2Depth", "", ParameterInfo::continuous, -10.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "MOD 3 Source 1", "Mod3Source1", "", ParameterInfo::choice, 0.0f, 55.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 3 Source 2", "Mod3Source2", "", ParameterInfo::choice, 0.0f, 55.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 3 Destination", "Mod3Destination", "", ParameterInfo::choice, 0.0f, 44.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 3 Depth", "Mod3Depth", "", ParameterInfo::continuous, -10.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "MOD 4 Source 1", "Mod4Source1", "", ParameterInfo::choice, 0.0f, 55.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 4 Source 2", "Mod4Source2", "", ParameterInfo::choice, 0.0f, 55.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 4 Destination", "Mod4Destination", "", ParameterInfo::choice, 0.0f, 44.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 4 Depth", "Mod4Depth", "", ParameterInfo::continuous, -10.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "MOD 5 Source 1", "Mod5Source1", "", ParameterInfo::choice, 0.0f, 55.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 5 Source 2", "Mod5Source2", "", ParameterInfo::choice, 0.0f, 55.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 5 Destination", "Mod5Destination", "", ParameterInfo::choice, 0.0f, 44.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 5 Depth", "Mod5Depth", "", ParameterInfo::continuous, -10.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "MOD 6 Source 1", "Mod6Source1", "", ParameterInfo::choice, 0.0f, 55.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 6 Source 2", "Mod6Source2", "", ParameterInfo::choice, 0.0f, 55.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 6 Destination", "Mod6Destination", "", ParameterInfo::choice, 0.0f, 44.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 6 Depth", "Mod6Depth", "", ParameterInfo::continuous, -10.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "MOD 7 Source 1", "Mod7Source1", "", ParameterInfo::choice, 0.0f, 55.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 7 Source 2", "Mod7Source2", "", ParameterInfo::choice, 0.0f, 55.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 7 Destination", "Mod7Destination", "", ParameterInfo::choice, 0.0f, 44.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 7 Depth", "Mod7Depth", "", ParameterInfo::continuous, -10.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "MOD 8 Source 1", "Mod8Source1", "", ParameterInfo::choice, 0.0f, 55.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 8 Source 2", "Mod8Source2", "", ParameterInfo::choice, 0.0f, 55.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 8 Destination", "Mod8Destination", "", ParameterInfo::choice, 0.0f, 44.0f, 0.0f, 1.0f, 0.0f },
    { "MOD 8 Depth", "Mod8Depth", "", ParameterInfo::continuous, -10.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "Transpose", "Transpose", "Seminotes", ParameterInfo::integer, -24.0f, 24.0f, 0.0f, 1.0f, 0.0f },
    { "Pitch Bend Range", "PitchBendRange", "Seminotes", ParameterInfo::continuous, 0.0f, 24.0f, 2.0f, 0.5f, 0.0f },
    { "Glide MIDI Enabled", "GlideMidiEnabled", "", ParameterInfo::onOff, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { "Glide Mode", "GlideMode", "", ParameterInfo::choice, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "Glide Speed", "GlideSpeed", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "EQ Low Gain", "EqLowGain", "dB", ParameterInfo::continuous, -18.0f, 18.0f, 0.0f, 0.1f, 0.0f },
    { "EQ High Gain", "EqHighGain", "dB", ParameterInfo::continuous, -18.0f, 18.0f, 0.0f, 0.1f, 0.0f },
    { "Exciter Frequency", "ExciterFrequency", "", ParameterInfo::continuous, 0.0f, 10.0f, 9.0f, 0.1f, 0.0f },
    { "Exciter Mix", "ExciterMix", "", ParameterInfo::continuous, -10.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "Enhancer Delay L", "EnhancerDelayL", "ms", ParameterInfo::continuous, 0.0f, 50.0f, 10.0f, 0.1f, 0.0f },
    { "Enhancer Delay R", "EnhancerDelayR", "ms", ParameterInfo::continuous, 0.0f, 50.0f, 20.0f, 0.1f, 0.0f },
    { "Enhancer Mix", "EnhancerMix", "", ParameterInfo::continuous, -10.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "Master Tune", "MasterTune", "Cents", ParameterInfo::cents, -50.0f, 50.0f, 0.0f, 1.0f, 0.0f },
    { "Master Level", "MasterLevel", "", ParameterInfo::continuous, 0.0f, 10.0f, 10.0f, 0.1f, 0.0f },
    { "OSC 1 Waveform 2", "Osc1Waveform2", "", ParameterInfo::choice, 0.0f, 61.0f, 3.0f, 1.0f, 0.0f },
    { "OSC 2 Waveform 2", "Osc2Waveform2", "", ParameterInfo::choice, 0.0f, 61.0f, 3.0f, 1.0f, 0.0f },
    { "OSC 3 Waveform 2", "Osc3Waveform2", "", ParameterInfo::choice, 0.0f, 61.0f, 3.0f, 1.0f, 0.0f },
    { "OSC 4 Waveform 2", "Osc4Waveform2", "", ParameterInfo::choice, 0.0f, 61.0f, 3.0f, 1.0f, 0.0f },
    { "OSC 1 Waveform 3", "Osc1Waveform3", "", ParameterInfo::continuous, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "OSC 2 Waveform 3", "Osc2Waveform3", "", ParameterInfo::continuous, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "OSC 3 Waveform 3", "Osc3Waveform3", "", ParameterInfo::continuous, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "OSC 4 Waveform 3", "Osc4Waveform3", "", ParameterInfo::continuous, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
    { "LFO 1 Beat", "Lfo1Beat", "", ParameterInfo::choice, 0.0f, 22.0f, 8.0f, 1.0f, 0.0f },
    { "LFO 2 Beat", "Lfo2Beat", "", ParameterInfo::choice, 0.0f, 22.0f, 8.0f, 1.0f, 0.0f },
    { "dummy 140", "Dummy140", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "Gate Open Smooth Time", "GateOpenSmoothTime", "", ParameterInfo::continuous, 0.1f, 1000.0f, 2.0f, 1.0f, 0.0f },
    { "Gate Close Smooth Time", "GateCloseSmoothTime", "", ParameterInfo::continuous, 0.1f, 1000.0f, 15.0f, 1.0f, 0.0f },
    { "Pitch Bend Smooth Time", "PitchBendSmoothTime", "", ParameterInfo::continuous, 0.1f, 1000.0f, 5.0f, 1.0f, 0.0f },
    { "Breath Smooth Time", "BreathSmoothTime", "", ParameterInfo::continuous, 0.0f, 25.0f, 12.0f, 1.0f, 0.0f },
    { "Glide Smooth Time", "GlideSmoothTime", "", ParameterInfo::continuous, 0.1f, 1000.0f, 5.0f, 1.0f, 0.0f },
    { "Filter 1 Breath Sub Mod", "Filter1BreathSubMod", "", ParameterInfo::choice, 0.0f, 4.0f, 0.0f, 1.0f, 0.0f },
    { "Filter 2 Breath Sub Mod", "Filter2BreathSubMod", "", ParameterInfo::choice, 0.0f, 4.0f, 0.0f, 1.0f, 0.0f },
    { "Amp 1 Breath Sub Mod", "Amp1BreathSubMod", "", ParameterInfo::choice, 0.0f, 4.0f, 0.0f, 1.0f, 0.0f },
    { "Amp 2 Breath Sub Mod", "Amp2BreathSubMod", "", ParameterInfo::choice, 0.0f, 4.0f, 0.0f, 1.0f, 0.0f },
    { "Glide Minimum Speed", "GlideMinimumSpeed", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "Analog", "Analog", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 152", "Dummy152", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 153", "Dummy153", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 154", "Dummy154", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 155", "Dummy155", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 156", "Dummy156", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 157", "Dummy157", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 158", "Dummy158", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 159", "Dummy159", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 160", "Dummy160", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 161", "Dummy161", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 162", "Dummy162", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 163", "Dummy163", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 164", "Dummy164", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 165", "Dummy165", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 166", "Dummy166", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 167", "Dummy167", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 168", "Dummy168", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 169", "Dummy169", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 170", "Dummy170", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 171", "Dummy171", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 172", "Dummy172", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 173", "Dummy173", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 174", "Dummy174", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 175", "Dummy175", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 176", "Dummy176", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 177", "Dummy177", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 178", "Dummy178", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 179", "Dummy179", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 180", "Dummy180", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 181", "Dummy181", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 182", "Dummy182", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 183", "Dummy183", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 184", "Dummy184", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 185", "Dummy185", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 186", "Dummy186", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 187", "Dummy187", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 188", "Dummy188", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 189", "Dummy189", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 190", "Dummy190", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 191", "Dummy191", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 192", "Dummy192", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 193", "Dummy193", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 194", "Dummy194", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 195", "Dummy195", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 196", "Dummy196", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 197", "Dummy197", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 198", "Dummy198", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
    { "dummy 199", "Dummy199", "", ParameterInfo::continuous, 0.0f, 10.0f, 0.0f, 0.1f, 0.0f },
};
// clang-format on

const char* const filterTypeLabels[] = {
    "LPF24", "LPF12", "HPF12", "BPF12",
};

const char* const filterConnectionLabels[] = {
    "Serial", "Parallel 1", "Parallel 2",
};

const char* const lfoWaveformLabels[] = {
    "SAW", "TRI", "SQU",
};

const char* const glideModeLabels[] = {
    "Time", "Rate",
};

const char* const breathSubModLabels[] = {
    "BREATH", "BRxEG1", "BRxEG2", "BRxEG3",
    "BRxEG4",
};

const char* const lfoBeatLabels[] = {
    "4/1", "3/1", "2/1", "1/1", "1/2.", "1/2",
    "1/4.", "1/2T", "1/4", "1/8.", "1/4T", "1/8",
    "1/16.", "1/8T", "1/16", "1/32.", "1/16T", "1/32",
    "1/64.", "1/32T", "1/64", "1/64T", "1/128",
};

const float lfoBeatLengths[] = {
    768.0f, 576.0f, 384.0f, 192.0f, 144.0f, 96.0f,
    72.0f, 64.0f, 48.0f, 36.0f, 32.0f, 24.0f,
    18.0f, 16.0f, 12.0f, 9.0f, 8.0f, 6.0f,
    4.5f, 4.0f, 3.0f, 2.0f, 1.0f,
};

const char* const modSourceLabels[] = {
    "None", "Breath (+)", "Breath (+-)", "Vibrato (+-)",
    "Vibrato Raw (+)", "Pitch Bend (+-)", "Glide (+)", "Note (+)",
    "Note (+-)", "Velocity (+)", "Velocity (+-)", "Gate (+)",
    "EG 1 (+)", "EG 1 (+-)", "EG 2 (+)", "EG 2 (+-)",
    "EG 3 (+)", "EG 3 (+-)", "EG 4 (+)", "EG 4 (+-)",
    "LFO 1 (+)", "LFO 1 (+-)", "LFO 2 (+)", "LFO 2 (+-)",
    "OSC 1 (+)", "OSC 1 (+-)", "OSC 1 SAW (+)", "OSC 1 SAW (+-)",
    "OSC 1 TRI (+)", "OSC 1 TRI (+-)", "OSC 1 PWM (+)", "OSC 1 PWM (+-)",
    "OSC 2 (+)", "OSC 2 (+-)", "OSC 2 SAW (+)", "OSC 2 SAW (+-)",
    "OSC 2 TRI (+)", "OSC 2 TRI (+-)", "OSC 2 PWM (+)", "OSC 2 PWM (+-)",
    "OSC 3 (+)", "OSC 3 (+-)", "OSC 3 SAW (+)", "OSC 3 SAW (+-)",
    "OSC 3 TRI (+)", "OSC 3 TRI (+-)", "OSC 3 PWM (+)", "OSC 3 PWM (+-)",
    "OSC 4 (+)", "OSC 4 (+-)", "OSC 4 SAW (+)", "OSC 4 SAW (+-)",
    "OSC 4 TRI (+)", "OSC 4 TRI (+-)", "OSC 4 Noise (+)", "OSC 4 Noise (+-)",
};

const char* const modDestinationLabels[] = {
    "None", "OSC Master Pitch", "OSC Master PWM Width", "OSC 1 Pitch",
    "OSC 1 FM", "OSC 1 SAW Level", "OSC 1 TRI Level", "OSC 1 PWM Level",
    "OSC 1 PWM Phase", "OSC 2 Pitch", "OSC 2 FM", "OSC 2 SAW Level",
    "OSC 2 TRI Level", "OSC 2 PWM Level", "OSC 2 PWM Phase", "OSC 3 Pitch",
    "OSC 3 FM", "OSC 3 SAW Level", "OSC 3 TRI Level", "OSC 3 PWM Level",
    "OSC 3 PWM Phase", "OSC 4 Pitch", "OSC 4 FM", "OSC 4 SAW Level",
    "OSC 4 TRI Level", "OSC 4 Noise Level", "OSC 4 PWM Phase", "Filter 1 Frequency",
    "Filter 1 Resonance", "Filter 2 Frequency", "Filter 2 Resonance", "Filter 3 Frequency",
    "Filter 3 Resonance", "Filter 3 Mix", "AMP Master Level", "AMP 1 Level",
    "AMP 2 Level", "EG 1 Rate", "EG 2 Rate", "EG 3 Rate",
    "EG 4 Rate", "Exciter Frequency", "Exciter Mix", "Enhancer Delay",
    "Enhancer Mix",
};

// Positions 0 to 2 select the audio inputs, 3 and 4 the triangle and sine, the rest the
// harmonic-table waves in wave table order.
const char* const waveform2Labels[] = {
    "Ext.In L+R", "Ext.In L", "Ext.In R", "TRI", "SIN", "ASax",
    "Clarinet", "D50Saw", "Harmonica", "Oboe", "Tb", "Tp",
    "ORG1", "ORG2", "ORG3", "ORG4", "ORG5", "ORG6",
    "VOX_A", "VOX_E", "VOX_I", "VOX_O", "VOX_U", "STR1",
    "STR2", "PULSE0", "PULSE1", "PULSE2", "PULSE3", "PULSE4",
    "PULSE5", "PULSE6", "PULSE7", "PULSE8", "FM0", "FM1",
    "FM2", "FM3", "FM4", "FM5", "FM6", "FM7",
    "FM8", "FM_R3", "RES0", "RES1", "RES2", "RES3",
    "RES4", "RES5", "RES6", "RES7", "RES8", "SYNC0",
    "SYNC1", "SYNC2", "SYNC3", "SYNC4", "SYNC5", "SYNC6",
    "SYNC7", "SYNC8",
};

template <size_t size>
const char* const* labelList (const char* const (&labels)[size], uint32_t& count) noexcept
{
    count = static_cast<uint32_t> (size);
    return labels;
}

bool isAsciiSpace (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

char toLowerAscii (char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char> (c - 'A' + 'a') : c;
}

bool equalsIgnoringAsciiCase (const std::string& text, const char* label) noexcept
{
    size_t i = 0;

    for (; label[i] != 0; ++i)
        if (i == text.size() || toLowerAscii (text[i]) != toLowerAscii (label[i]))
            return false;

    return i == text.size();
}

std::string formatFixed (double value, int decimals)
{
    char buffer[64];
    const auto result = std::to_chars (std::begin (buffer), std::end (buffer), value, std::chars_format::fixed, decimals);

    if (result.ec != std::errc())
        return {};

    return std::string (buffer, result.ptr);
}
}

//==============================================================================
const ParameterInfo* ParameterTable::getInfo (uint32_t index) noexcept
{
    return index < numParameters ? &rows[index] : nullptr;
}

const char* const* ParameterTable::getChoiceLabels (uint32_t index, uint32_t& count) noexcept
{
    count = 0;

    if (index == 36 || index == 41)
        return labelList (filterTypeLabels, count);
    if (index == 46)
        return labelList (filterConnectionLabels, count);
    if (index == 76 || index == 80)
        return labelList (lfoWaveformLabels, count);
    if (index == 119)
        return labelList (glideModeLabels, count);
    if (index == 138 || index == 139)
        return labelList (lfoBeatLabels, count);
    if (index >= 146 && index <= 149)
        return labelList (breathSubModLabels, count);
    if (index >= 130 && index <= 133)
        return labelList (waveform2Labels, count);

    if (index >= 84 && index <= 115)
    {
        const auto field = (index - 84) % 4;

        if (field == 0 || field == 1)
            return labelList (modSourceLabels, count);
        if (field == 2)
            return labelList (modDestinationLabels, count);
    }

    return nullptr;
}

float ParameterTable::getLfoBeatLength (int position) noexcept
{
    constexpr int count = static_cast<int> (std::size (lfoBeatLengths));
    return lfoBeatLengths[position < 0 ? 0 : (position >= count ? count - 1 : position)];
}

//==============================================================================
std::string ParameterTable::valueToText (uint32_t index, float value)
{
    const auto* info = getInfo (index);

    if (info == nullptr)
        return {};

    switch (info->type)
    {
        case ParameterInfo::onOff:
            return value >= 0.5f ? "On" : "Off";

        case ParameterInfo::choice:
            if (value >= info->minValue && value <= info->maxValue)
            {
                uint32_t count = 0;
                const auto* labels = getChoiceLabels (index, count);
                const auto position = static_cast<uint32_t> (value - info->minValue);

                if (position < count)
                    return labels[position];
            }
            break;

        case ParameterInfo::integer:
            // Adding 0 turns the -0 of a truncated small negative value into 0.
            return formatFixed (std::trunc (static_cast<double> (value)) + 0.0, 0);

        default:
            break;
    }

    return formatFixed (value, 2);
}

float ParameterTable::textToValue (uint32_t index, const std::string& text)
{
    const auto* info = getInfo (index);

    if (info == nullptr)
        return 0.0f;

    if (info->type == ParameterInfo::choice)
    {
        uint32_t count = 0;
        const auto* labels = getChoiceLabels (index, count);

        for (uint32_t i = 0; i < count; ++i)
            if (equalsIgnoringAsciiCase (text, labels[i]))
                return info->minValue + static_cast<float> (i);

        // Position 0 of a waveform-2 row is the audio input: an unknown wave name
        // must not open a microphone into the voice, so it gets the row's default.
        if (index >= 130 && index <= 133)
            return info->defaultValue;

        return info->minValue;
    }

    if (info->type == ParameterInfo::onOff)
    {
        if (equalsIgnoringAsciiCase (text, "On"))
            return 1.0f;
        if (equalsIgnoringAsciiCase (text, "Off"))
            return 0.0f;
    }

    float value = 0.0f;
    return parseNumber (text, value) ? value : info->defaultValue;
}

bool ParameterTable::parseNumber (const std::string& text, float& result) noexcept
{
    const char* p = text.data();
    const char* const end = p + text.size();

    while (p != end && isAsciiSpace (*p))
        ++p;

    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+'))
        ++p;

    const char* const start = p;
    const auto skipDigits = [&p, end]
    {
        const char* const first = p;
        while (p != end && isDigit (*p))
            ++p;
        return p - first;
    };

    auto digits = skipDigits();
    if (p != end && *p == '.')
    {
        ++p;
        digits += skipDigits();
    }

    if (digits == 0)
        return false;

    if (p != end && (*p == 'e' || *p == 'E'))
    {
        const char* exponent = p + 1;
        if (exponent != end && (*exponent == '+' || *exponent == '-'))
            ++exponent;

        if (exponent != end && isDigit (*exponent))
        {
            p = exponent;
            skipDigits();
        }
    }

    // Long double keeps numbers such as 1e400 and 1e-400 in range, so that the
    // rounding to single precision below decides between infinity and zero.
    long double magnitude = 0.0L;
    const auto parsed = std::from_chars (start, p, magnitude, std::chars_format::general);

    if (parsed.ec != std::errc() || parsed.ptr != p)
        return false;

    const auto value = static_cast<float> (negative ? -magnitude : magnitude);

    if (! std::isfinite (value))
        return false;

    result = value;
    return true;
}
