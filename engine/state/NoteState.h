#pragma once

#include <cstdint>

/** Note and controller variables: held keys, velocity, gate, controller signals, smoothing times; used by VeltCoreNotes.cpp. */
struct NoteState
{
};
