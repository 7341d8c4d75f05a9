#pragma once

class VeltCore;

/** What a key of an on-screen keyboard sends to the core: the note, with the breath a player
    would blow on it (value 100 before the note, 0 after its release) unless the breath
    controller stands for channel pressure (96 and above), which keys never send.
    [message thread, beside the audio thread's MIDI input] */
namespace ScreenKeyEvents
{
void noteOn (VeltCore& core, int midiChannel, int midiNoteNumber, float velocity);
void noteOff (VeltCore& core, int midiChannel, int midiNoteNumber);
}
