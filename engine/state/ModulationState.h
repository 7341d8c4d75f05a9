#pragma once

#include <cstdint>

/** What the modulation matrix adds into, cleared every output sample. The
    oscillators, filters and output stage add these to their own parameters.
*/
struct ModulationAccumulators
{
    float modSink;   // destination "None": written, never read
    float modMasterPitch;
    float modMasterPwmWidth;
    alignas (16) float modOscPitch[4];
    alignas (16) float modOscFm[4];
    alignas (16) float modOscPwmPhase[4];
    alignas (16) float modOscSawLevel[4];
    alignas (16) float modOscTriLevel[4];
    alignas (16) float modOscPwmLevel[4];
    alignas (16) float modOscNoiseLevel[4];
    alignas (16) float modOscNoiseLoFi[4];
    alignas (16) float modFilterFrequency[2];
    alignas (16) float modFilterResonance[2];
    float modFilter3Frequency;
    float modFilter3Resonance;
    float modFilter3Mix;
    float modAmpMasterLevel;
    alignas (16) float modAmpLevel[2];
    alignas (16) float modEgRate[4];
    float modExciterFrequency;
    float modExciterMix;
    float modEnhancerDelay;
    float modEnhancerMix;
};

/** Vibrato filter, glide, pitch sum, the four envelopes, the two LFOs and the
    eight-slot modulation matrix.
    Audio thread only; setters reach it through data items and ramps.
*/
struct ModulationState : ModulationAccumulators
{
    static constexpr int numEgs = 4;
    static constexpr int numEgStages = 5;   // attack, decay, sustain, release, idle
    static constexpr int numLfos = 2;
    static constexpr int numModSlots = 8;
    static constexpr int32_t attackStage = 0, decayStage = 1, sustainStage = 2, releaseStage = 3, idleStage = 4;

    // Routing constants: what "None" sources read, fixed EG stage levels.
    float constantZero;
    float constantOne;
    float constantCurve;   // p^4 bend of the decay, sustain, release and idle stages

    // Vibrato high-pass (2 Hz) and smoother
    float vibratoPrevInput;
    float vibratoHighPassed;
    float vibratoHpA1, vibratoHpB0, vibratoHpB1;
    float vibratoSmoothing;
    float vibrato;

    // Glide and pitch, in semitones (60 = middle C)
    float glidePitch;
    float glidePitchError;   // rounding error of the running sum, carried to the next step
    float glideTarget;
    float glideDistance;
    float glideDirection;  // -1, 0, +1
    float glideSpeed;
    float glideMinimumSpeed;
    float glideMidiEnabled;
    float glideMode;       // 0 time, 1 rate
    float transpose;
    float pitchBendRange;
    float masterTune;
    float pitchSum;

    // Envelopes, one lane per EG
    alignas (16) int32_t egStage[numEgs];   // 0 attack .. 3 release, 4 idle
    alignas (16) float egPhase[numEgs];     // 1 at the start of a stage, falls to 0
    alignas (16) float egPhaseError[numEgs];
    alignas (16) float egOutput[numEgs];
    alignas (16) float egStageTime[numEgStages][numEgs];
    alignas (16) float egAttackStart[numEgs];
    alignas (16) float egReleaseStart[numEgs];
    alignas (16) float egSustain[numEgs];
    alignas (16) float egRetrigger[numEgs];
    const float* egStageFrom[numEgStages][numEgs];
    const float* egStageTo[numEgStages][numEgs];
    const float* egStageCurve[numEgStages][numEgs];
    const float* egStageTable[numEgStages];
    float egStageScale[numEgStages];

    // LFOs, one lane per LFO
    alignas (16) float lfoIncrement[numLfos];   // cycles per output sample
    alignas (16) float lfoPhase[numLfos];
    alignas (16) float lfoPhaseError[numLfos];
    alignas (16) float lfoSawWeight[numLfos];
    alignas (16) float lfoTriangleWeight[numLfos];
    alignas (16) float lfoSquareWeight[numLfos];
    alignas (16) float lfoKeySync[numLfos];
    alignas (16) float lfoSaw[numLfos];
    alignas (16) float lfoTriangle[numLfos];
    alignas (16) float lfoSquare[numLfos];
    alignas (16) float lfoOutput[numLfos];
    alignas (16) float lfoActivitySum[numLfos];   // this render call's outputs, published once at its end

    // Modulation slots
    const float* modSource1[numModSlots];
    const float* modSource2[numModSlots];
    float* modDestination[numModSlots];
    float modSource1Scale[numModSlots], modSource1Offset[numModSlots];
    float modSource2Scale[numModSlots], modSource2Offset[numModSlots];
    float modDestinationScale[numModSlots], modDestinationOffset[numModSlots];
    float modDepth[numModSlots];

    // The phases and the glide pitch are running sums of small steps; these start a
    // new sum, so that a stage, a cycle or a glide lasts as long as its steps say.
    void setEgPhase (int eg, float phase) noexcept
    {
        egPhase[eg] = phase;
        egPhaseError[eg] = 0.0f;
    }

    void setLfoPhase (int lfo, float phase) noexcept
    {
        lfoPhase[lfo] = phase;
        lfoPhaseError[lfo] = 0.0f;
    }

    void setGlidePitch (float pitch) noexcept
    {
        glidePitch = pitch;
        glidePitchError = 0.0f;
    }
};
