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

    int32_t numLiveSlots;       // slots that can move their destination
    int8_t liveSlots[numSlots]; // their indexes, in slot order
    bool destinationsDistinct;  // no two live slots feed one destination

    // Envelopes in sustain or idle at phase 1 hold there until a note: each outputs
    // to + (from - to) of its stage's levels.
    bool egHolds[4];
    const float* egHoldFrom[4];
    const float* egHoldTo[4];

    bool oscSignalsRead;  // a live slot reads an oscillator signal
    bool phaseModulated;  // a live slot reaches an oscillator's FM
    bool phasesBelowOne;  // no FM, every phase and every possible increment below 1
    bool sawsHeard;       // a lane on a bus plays its saw or its pulse
    bool shiftedHeard;    // a lane on a bus plays its pulse
    bool wavesHeard;      // a lane on a bus plays a table wave as waveform 2
    bool triHeard;        // a lane on a bus plays waveform 2 (a table wave or an input)
    bool pulseHeard;
    bool noiseHeard;
    bool noiseHoldsOneStep; // Lo-Fi is 0 in every lane: every sub-sample takes a new noise value

    bool highPassRead;    // a filter's selected output is its high-pass
    bool bandPassRead;    // ... or its band-pass
    bool exciterMixed;    // the exciter's mix is not 0
    bool enhancerMixed;   // the enhancer's mix is not 0

    /** Everything computed: what the voice steps do when run on their own. */
    static constexpr VoicePlan everything() noexcept
    {
        return { numSlots, { 0, 1, 2, 3, 4, 5, 6, 7 }, false, { false, false, false, false }, {}, {},
                 true, true, false, true, true, true, true, true, true, false, true, true, true, true };
    }
};
