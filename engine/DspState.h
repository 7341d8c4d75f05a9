#pragma once

#include "engine/state/DriverState.h"
#include "engine/state/FilterState.h"
#include "engine/state/ModulationState.h"
#include "engine/state/NoteState.h"
#include "engine/state/OscillatorState.h"
#include "engine/state/OutputState.h"

/** Every variable the render reads or writes, as one flat record.

    Each module keeps its variables in its own base struct; the core allocates
    the record zero-filled, and other threads reach it only through the core's
    rings.
*/
struct alignas (16) DspState : DriverState,
                               NoteState,
                               ModulationState,
                               OscillatorState,
                               FilterState,
                               OutputState
{
};
