#pragma once

#include <cstdint>

/** Describes one parameter of the core or of an effect. Values are raw, in the row's range. */
struct ParameterInfo
{
    enum Type : int32_t
    {
        continuous = 0,
        onOff = 1,
        choice = 2,
        cents = 3,
        integer = 4
    };

    const char* name;   // host display name
    const char* id;     // element name in program XML
    const char* unit;
    int32_t type;
    float minValue;
    float maxValue;
    float defaultValue;
    float step;
    float spare;
};
