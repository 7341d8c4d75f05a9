#pragma once

#include <juce_core/juce_core.h>

/** The names the controller choices show: index 0 to 95 is the MIDI controller number
    ("02:BREATH"; numbers without a name stand alone, "03"), index 96 channel pressure
    ("AFT TOUCH"). Empty outside 0..96. */
juce::String getControllerName (int index);

/** Number of names: the controllers 0 to 95 and channel pressure. */
constexpr int numControllerNames = 97;
