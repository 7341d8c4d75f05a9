#pragma once

#include <cstdint>

/** Oscillator, master phase and bus variables; used by VeltCoreOscillators.cpp.

    Four-lane arrays hold oscillators 1 to 4 and are 16-byte aligned so that the
    sub-sample loop loads and stores them whole.
*/
struct OscillatorState
{
    static constexpr int maxOversampling = 4;

    // Set by the parameter setters (data items and ramps).
    alignas (16) float oscSemi[4];          // semitones, whole numbers
    alignas (16) float oscTune[4];          // semitones (Tune / 100)
    alignas (16) float oscSawLevel[4];
    alignas (16) float oscTriLevel[4];
    alignas (16) float oscPwmLevel[4];
    alignas (16) float oscNoiseLevel[4];    // only oscillator 4's is ever set
    alignas (16) float oscPwmWidth[4];      // oscillator 4's follows Noise Lo-Fi
    alignas (16) float oscNoiseLoFi[4];
    alignas (16) float oscAnalogDetune[4];  // fixed per-oscillator factors
    alignas (16) int32_t oscWaveform2[4];   // row of the wave pointer table
    alignas (16) float oscWaveGain[4];      // weights of the table wave and the two inputs
    alignas (16) float oscInputLeftGain[4];
    alignas (16) float oscInputRightGain[4];
    alignas (16) float oscToBus1[4];        // Output 1 and Output 2 switches, ramped
    alignas (16) float oscToBus2[4];
    alignas (16) float oscSync[4];          // 1 when Sync is on
    const float* syncSinceWrapSource[4];    // the sync source's oscSinceWrap lane or masterSinceWrap
    const int32_t* syncWrappedSource[4];    // the sync source's oscWrapped lane or masterWrapped
    float analogAmount;                     // Analog cubed / 1000

    // Running state.
    alignas (16) float oscPitch[4];         // note units 0..172
    alignas (16) int32_t oscNoteIndex[4];
    alignas (16) float oscNoteFraction[4];
    alignas (16) float oscIncrement[4];     // cycles per oversampled sample
    alignas (16) float oscPhase[4];         // 0..1
    alignas (16) float oscPhaseCompensation[4]; // rounding error carried by the phase sum
    alignas (16) int32_t oscWrapped[4];     // all ones when the phase wrapped in the last sub-sample
    alignas (16) float oscSinceWrap[4];     // sub-samples since that wrap
    alignas (16) uint32_t noiseStateA[4];
    alignas (16) uint32_t noiseStateB[4];
    alignas (16) float noiseHoldCounter[4];
    alignas (16) float noiseHeld[4];
    alignas (16) int32_t noiseHeldWord[4];  // the generator word noiseHeld was made from

    // The last sub-sample's signals: modulation sources.
    alignas (16) float oscSawSignal[4];
    alignas (16) float oscTriSignal[4];
    alignas (16) float oscPwmSignal[4];
    alignas (16) float oscNoiseSignal[4];
    alignas (16) float oscOutput[4];

    // The inaudible master phase at the played pitch, a sync source.
    float masterPitch;
    int32_t masterNoteIndex;
    float masterIncrement;
    float masterPhase;
    float masterPhaseCompensation;
    int32_t masterWrapped;
    float masterSinceWrap;

    // The shared wave pointer table (rows × 192 notes), null until the wave tables are ready.
    const float* const* wavePointerTable;

    // Chosen once per output sample by the pitch step for the whole sub-sample loop.
    const float* oscSawTable[4];
    const float* oscWave2Table[4];

    // The oscillator buses, one value per sub-sample.
    alignas (16) float bus1[maxOversampling];
    alignas (16) float bus2[maxOversampling];
};
