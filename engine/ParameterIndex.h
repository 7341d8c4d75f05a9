#pragma once

/*  Names for the host parameter indices, so that code which addresses a parameter says which
    one: 0 to 199 are the rows of the core's ParameterTable, 200 onward the effects' rows in
    chain order (phaser, chorus, delay 1, delay 2, reverb), each effect's rows in its own order.

        ParameterIndex::osc (2, OscParam::semi)                      // 10, "Osc2Semi"
        ParameterIndex::filter1Frequency                             // 37
        ParameterIndex::fx (Effect::chorus, ChorusParam::rate)      // 207, the chorus's "Rate"

    Rows 140 and 152 to 199 are spare ("Dummy...") and have no name.
*/
namespace ParameterIndex
{
constexpr int numCoreParameters = 200;
constexpr int numHostParameters = 227;

//==============================================================================
// Oscillators 1 to 4, nine rows each from 9 (n - 1); oscillator 4 has its noise where the
// others have their pulse.
enum class OscParam : int
{
    sync,
    semi,
    tune,
    sawLevel,
    triLevel,
    pwmLevel,
    pwmWidth,
    output1,
    output2,
    noiseLevel = pwmLevel,
    noiseLoFi = pwmWidth
};

constexpr int osc (int n, OscParam row) noexcept { return 9 * (n - 1) + static_cast<int> (row); }
constexpr int oscWaveform2 (int n) noexcept { return 129 + n; }
constexpr int oscWaveform3 (int n) noexcept { return 133 + n; }

//==============================================================================
// Filters
constexpr int filter1Type = 36;
constexpr int filter1Frequency = 37;
constexpr int filter1Resonance = 38;
constexpr int filter1KeyTrack = 39;
constexpr int filter1Breath = 40;
constexpr int filter2Type = 41;
constexpr int filter2Frequency = 42;
constexpr int filter2Resonance = 43;
constexpr int filter2KeyTrack = 44;
constexpr int filter2Breath = 45;
constexpr int filterConnection = 46;
constexpr int filter3Enabled = 47;
constexpr int filter3Stage = 48;
constexpr int filter3Frequency = 49;
constexpr int filter3Resonance = 50;
constexpr int filter3Mix = 51;
constexpr int filter1BreathSubMod = 146;
constexpr int filter2BreathSubMod = 147;

//==============================================================================
// Amplifiers
constexpr int amp1Level = 52;
constexpr int amp1Breath = 53;
constexpr int amp2Level = 54;
constexpr int amp2Breath = 55;
constexpr int amp1BreathSubMod = 148;
constexpr int amp2BreathSubMod = 149;

//==============================================================================
// Envelopes 1 to 4, five rows each from 56 + 5 (n - 1)
enum class EgParam : int
{
    attack,
    decay,
    sustain,
    release,
    retrigger
};

constexpr int eg (int n, EgParam row) noexcept { return 56 + 5 * (n - 1) + static_cast<int> (row); }

//==============================================================================
// LFOs 1 and 2, four rows each from 76 + 4 (n - 1), and their beat divisions
enum class LfoParam : int
{
    waveform,
    keySync,
    bpmSync,
    speed
};

constexpr int lfo (int n, LfoParam row) noexcept { return 76 + 4 * (n - 1) + static_cast<int> (row); }
constexpr int lfoBeat (int n) noexcept { return 137 + n; }

//==============================================================================
// Modulation slots 1 to 8, four rows each from 80 + 4 n
enum class ModParam : int
{
    source1,
    source2,
    destination,
    depth
};

constexpr int mod (int n, ModParam row) noexcept { return 80 + 4 * n + static_cast<int> (row); }

//==============================================================================
// Pitch, glide and output
constexpr int transpose = 116;
constexpr int pitchBendRange = 117;
constexpr int glideMidiEnabled = 118;
constexpr int glideMode = 119;
constexpr int glideSpeed = 120;
constexpr int glideMinimumSpeed = 150;
constexpr int eqLowGain = 121;
constexpr int eqHighGain = 122;
constexpr int exciterFrequency = 123;
constexpr int exciterMix = 124;
constexpr int enhancerDelayLeft = 125;
constexpr int enhancerDelayRight = 126;
constexpr int enhancerMix = 127;
constexpr int masterTune = 128;
constexpr int masterLevel = 129;
constexpr int analog = 151;

//==============================================================================
// Smoothing times of the controller inputs, in milliseconds
constexpr int gateOpenSmoothTime = 141;
constexpr int gateCloseSmoothTime = 142;
constexpr int pitchBendSmoothTime = 143;
constexpr int breathSmoothTime = 144;
constexpr int glideSmoothTime = 145;

//==============================================================================
// Effects, in chain order; local row 0 of every effect is its own Bypass
enum class Effect : int
{
    phaser,
    chorus,
    delay1,
    delay2,
    reverb
};

enum class PhaserParam : int { bypass, stereo, speed, feedback, lowpass, wetDry };
enum class ChorusParam : int { bypass, rate, depth, mix };
enum class DelayParam : int { bypass, time, depth, lowpass, highpass, wetDry };
enum class ReverbParam : int { bypass, size, width, highDamp, wetDry };

/** The host index of an effect's first row: 200, 206, 210, 216, 222. */
constexpr int firstFxParameter (Effect effect) noexcept
{
    constexpr int firsts[] = { 200, 206, 210, 216, 222 };
    return firsts[static_cast<int> (effect)];
}

constexpr int fxBypass (Effect effect) noexcept { return firstFxParameter (effect); }

// Each form belongs to the effect whose rows it names (both delays share DelayParam); a row
// given with another effect gives -1, which names no parameter.
constexpr int fx (Effect effect, PhaserParam row) noexcept
{
    return effect == Effect::phaser ? firstFxParameter (effect) + static_cast<int> (row) : -1;
}

constexpr int fx (Effect effect, ChorusParam row) noexcept
{
    return effect == Effect::chorus ? firstFxParameter (effect) + static_cast<int> (row) : -1;
}

constexpr int fx (Effect effect, DelayParam row) noexcept
{
    return effect == Effect::delay1 || effect == Effect::delay2 ? firstFxParameter (effect) + static_cast<int> (row) : -1;
}

constexpr int fx (Effect effect, ReverbParam row) noexcept
{
    return effect == Effect::reverb ? firstFxParameter (effect) + static_cast<int> (row) : -1;
}
}
