#pragma once

#include <cstdint>

/** Held keys, velocity, gate and the smoothed controller signals of the voice.
    Audio thread only; the controller input reaches it through data items and ramps.
*/
struct NoteState
{
    int32_t heldKeys[128];   // 0 or 1 per key
    int32_t heldKeyCount;
    int32_t currentNote;

    float velocityTarget;
    float velocity;          // ramped towards velocityTarget
    float gateTarget;
    float gate;              // ramped: 1 while a key is held

    // ramp times in seconds
    float gateOpenTime;
    float gateCloseTime;
    float pitchBendTime;
    float breathTime;
    float glideControlTime;

    float breathTarget;
    float breath;
    float vibratoInput;      // vibrato controller / 127, input of the vibrato high-pass
    float vibratoRaw;
    float glideControlTarget;
    float glideControl;
    float pitchBendTarget;   // -1..1
    float pitchBend;

    int32_t glideSwitch;     // controller 65 >= 64
};
