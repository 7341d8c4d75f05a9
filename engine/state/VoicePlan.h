#pragma once

#include <cstdint>

/** What the voice computes in one 64-sample chunk, decided at the chunk's start from
    the values then in force. Inside a chunk values move only through ramps and the
    modulation matrix, so a value that is neither ramped nor modulated keeps its value
    to the chunk's end; work whose result is then exactly zero, or that nothing reads,
    is left out. The last sample of every chunk computes every oscillator signal, so
    that a slot that starts reading one at the next boundary finds it current.
*/
struct VoicePlan
{
    static constexpr int numSlots = 8;

    // The defaults compute everything: what the voice steps do when run on their
    // own. A planner fills in the live slots' destinations.
    int32_t numLiveSlots = numSlots;                             // slots that can move their destination
    int8_t liveSlots[numSlots] = { 0, 1, 2, 3, 4, 5, 6, 7 };     // their indexes, in slot order
    float* liveDestinations[numSlots] = {};                      // and their destinations
    bool destinationsDistinct = false;                           // no two live slots feed one destination

    // Envelopes in sustain or idle at phase 1 hold there until a note: each outputs
    // to + (from - to) of its stage's levels.
    bool egHolds[4] = {};
    const float* egHoldFrom[4] = {};
    const float* egHoldTo[4] = {};

    bool oscSignalsRead = true;     // a live slot reads an oscillator signal
    bool phaseModulated = true;     // a live slot reaches an oscillator's FM
    bool phasesBelowOne = false;    // no FM, every phase and every possible increment below 1
    bool sawsHeard = true;          // a lane on a bus plays its saw or its pulse
    bool shiftedHeard = true;       // a lane on a bus plays its pulse
    bool wavesHeard = true;         // a lane on a bus plays a table wave as waveform 2
    bool triHeard = true;           // a lane on a bus plays waveform 2 (a table wave or an input)
    bool pulseHeard = true;
    bool noiseHeard = true;
    bool noiseHoldsOneStep = false; // Lo-Fi is 0 in every lane: every sub-sample takes a new noise value

    // Oscillator levels and the Lo-Fi hold step that hold all chunk, as the
    // oscillators would compute them (level + modulation, clamped).
    bool levelsSteady = false;
    alignas (16) float sawLevel[4] = {};
    alignas (16) float triLevel[4] = {};
    alignas (16) float pwmLevel[4] = {};
    alignas (16) float noiseLevel[4] = {};
    bool holdStepSteady = false;
    alignas (16) float holdStep[4] = {};

    int8_t filterOutputs[2] = { 4, 4 }; // each filter's selected output: LPF24, LPF12, HPF12, BPF12, or 4 for none
    bool highPassRead = true;           // a filter's selected output is its high-pass
    bool bandPassRead = true;           // ... or its band-pass
    bool exciterMixed = true;           // the exciter's mix is not 0
    bool enhancerMixed = true;          // the enhancer's mix is not 0

    static constexpr VoicePlan everything() noexcept { return {}; }
};
