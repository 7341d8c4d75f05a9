#pragma once

#include <cstdint>

/** Filter 1, filter 2, Filter 3 and routing buffer variables; used by VeltCoreFilters.cpp.

    Two-lane arrays hold filter 1 and filter 2. Buffers hold one value per
    oversampled sub-sample and keep their contents from one output sample to the next.
*/
struct FilterState
{
    static constexpr int maxSubSamples = 4;
    static constexpr int allPassStages = 24;

    // Set by the parameter setters.
    alignas (8) float filterFrequency[2];    // cutoff as a note number, ramped
    alignas (8) float filterResonance[2];    // 0..1
    alignas (8) float filterBreath[2];       // semitones at full breath
    alignas (8) float filterKeyTrack[2];     // -1..1
    const float* filterBreathSubModSource[2]; // gate or an envelope output
    const float* filterOutputSelect[2];      // the chosen type's output lane
    const float* filterModeConstant[2];      // one of filterModeConstants
    alignas (8) float filterCutoffOffset[2]; // semitones
    alignas (8) float filterFeedbackMax[2];
    alignas (8) float filterOutputBoost[2];
    alignas (8) int32_t filterCompensate[2]; // all ones or 0

    // The per-type resonance constant, one per type (all equal).
    float filterModeConstants[4];

    // Ladder states.
    alignas (8) float filterStage1[2];
    alignas (8) float filterStage2[2];
    alignas (8) float filterStage3[2];
    alignas (8) float filterStage4[2];
    alignas (8) float filterStageSat1[2];
    alignas (8) float filterStageSat2[2];
    alignas (8) float filterStageSat3[2];
    alignas (8) float filterStageSat4[2];
    alignas (8) float filterStage4Previous[2]; // stage 4 one sub-sample before filterStage4

    // The four type outputs of the last sub-sample; filterOutputSelect points into them.
    alignas (8) float filterOutLowPass24[2];
    alignas (8) float filterOutLowPass12[2];
    alignas (8) float filterOutHighPass12[2];
    alignas (8) float filterOutBandPass12[2];

    // Coefficients of the current output sample, from the set-up.
    alignas (8) float filterStageCoefficient[2]; // g
    alignas (8) float filterFeedbackGain[2];     // k × h
    alignas (8) float filterInputGain[2];
    alignas (8) float filterOutputGain[2];
    alignas (8) float filterSetUpPitch[2];     // the filter pitch and squared resonance they were made from
    alignas (8) float filterSetUpResonance[2];

    // Routing.
    const float* filterTwoInput; // filterOneDelayed or busTwoDelayed
    const float* path2Source;    // silentBuffer or filterTwoOut
    float filterConnectionGain1;
    float filterConnectionGain2;

    alignas (16) float filterOneOut[maxSubSamples];
    alignas (16) float filterTwoOut[maxSubSamples];
    alignas (16) float filterOneDelayed[maxSubSamples]; // filter 1's output one output sample earlier
    alignas (16) float busTwoDelayed[maxSubSamples];    // bus 2 one output sample earlier
    alignas (16) float path1[maxSubSamples];
    alignas (16) float path2[maxSubSamples];
    alignas (16) float silentBuffer[maxSubSamples];

    // Filter 3: an all-pass chain with feedback on path 1.
    float filter3Enabled;   // 0..1, ramped
    int32_t filter3Stages;  // 2..24: the stage whose output is tapped
    float filter3Frequency; // 0..1
    float filter3Resonance; // -1..1
    float filter3Mix;       // -1..1
    float allPassState[allPassStages + 1]; // chain input, then the output of each stage
    float filter3Output;
};
