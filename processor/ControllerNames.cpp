#include "processor/ControllerNames.h"

namespace
{
    struct NamedController
    {
        int number;
        const char* name;
    };

    constexpr NamedController namedControllers[] = {
        { 0, "BANK" },         { 1, "MODULATION" },   { 2, "BREATH" },      { 4, "FOOT CTRL" },
        { 5, "PORTA TIME" },   { 6, "DATA ENTRY" },   { 7, "VOLUME" },      { 8, "BAL CTRL" },
        { 10, "PAN" },         { 11, "EXPRESSION" },  { 16, "GENERAL 1" },  { 17, "GENERAL 2" },
        { 18, "GENERAL 3" },   { 19, "GENERAL 4" },   { 32, "BANK LSB" },   { 33, "MOD LSB" },
        { 34, "BREATH LSB" },  { 36, "FOOT LSB" },    { 37, "PORTA T LSB" }, { 38, "DATA LSB" },
        { 39, "VOLUME LSB" },  { 40, "BAL LSB" },     { 42, "PAN LSB" },    { 43, "EXP LSB" },
        { 48, "GEN 1 LSB" },   { 49, "GEN 2 LSB" },   { 50, "GEN 3 LSB" },  { 51, "GEN 4 LSB" },
        { 64, "HOLD 1" },      { 65, "PORTA SW" },    { 66, "SOSTENUTO" },  { 67, "SOFT" },
        { 69, "HOLD 2" },      { 70, "PATCH SEL" },   { 71, "RESONANCE" },  { 72, "REL TIME" },
        { 73, "ATK TIME" },    { 74, "FC" },          { 75, "DECAY TIME" }, { 76, "VIB RATE" },
        { 77, "VIB DEPTH" },   { 78, "VIB DELAY" },   { 80, "GEN 5" },      { 81, "GEN 6" },
        { 82, "GEN 7" },       { 83, "GEN 8" },       { 91, "REVERB" },     { 92, "TREMOLO" },
        { 93, "CHORUS" },      { 94, "CELESTE" },     { 95, "PHASER" },
    };
}

juce::String getControllerName (int index)
{
    if (index < 0 || index >= numControllerNames)
        return {};

    if (index == numControllerNames - 1)
        return "AFT TOUCH";

    const auto number = juce::String (index).paddedLeft ('0', 2);

    for (const auto& controller : namedControllers)
        if (controller.number == index)
            return number + ":" + controller.name;

    return number;
}
