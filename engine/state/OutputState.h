#pragma once

#include <cstdint>

/** Output stage variables: decimation, amplifiers, equaliser, exciter, enhancer,
    DC blocker, master level; used by VeltCoreOutput.cpp.

    Two-lane arrays hold path 1 and path 2 (decimation, amplifiers) or the left and
    right channels (enhancer delays, DC blocker, output).

    outputSample is also the render driver's: it clears it before every sample
    and copies it to the output channels afterwards.
*/
struct OutputState
{
    // Decimation low-pass; prepare writes equal coefficients into both lanes.
    alignas (8) float decimX1[2];
    alignas (8) float decimX2[2];
    alignas (8) float decimY1[2];
    alignas (8) float decimY2[2];
    alignas (8) float decimB0[2];
    alignas (8) float decimB1[2];
    alignas (8) float decimB2[2];
    alignas (8) float decimA1[2];
    alignas (8) float decimA2[2];
    alignas (8) float decimated[2];

    // Amplifiers.
    alignas (8) float ampInput[2];  // path 1 after Filter 3, path 2
    alignas (8) float ampLevel[2];  // ramped
    alignas (8) float ampBreath[2]; // ramped
    const float* ampBreathSubModSource[2]; // gate or an envelope output

    // Equaliser: a high shelf, then a low shelf, both first order.
    double eqLowFrequency;  // corner frequencies in Hz
    double eqHighFrequency;
    double eqLowK;          // prewarped corner terms, from prepare
    double eqHighK;
    float eqLowB0, eqLowB1, eqLowA1;
    float eqHighB0, eqHighB1, eqHighA1;
    float eqState1, eqState2, eqState3;

    // Exciter: the input and difference lines are VeltCore's exciterLine.
    uint32_t exciterLength;
    uint32_t exciterWrite;
    float exciterFrequency; // 0..1, ramped
    float exciterMix;       // -1..1, ramped

    // Enhancer: its line is VeltCore's enhancerLine.
    uint32_t enhancerLength;
    uint32_t enhancerWrite;
    alignas (8) float enhancerDelay[2]; // seconds, left and right
    float enhancerMix;                  // -1..1

    // DC blocker per channel.
    alignas (8) float dcPrevInput[2];
    alignas (8) float dcPrevOutput[2];
    alignas (8) float dcCoefficient[2]; // 1 - 16 / sampleRate

    float masterLevel; // Master Level × 0.1, ramped; applied squared

    float outputSample[2]; // left, right
};
