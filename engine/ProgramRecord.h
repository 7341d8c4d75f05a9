#pragma once

#include "engine/ParameterTable.h"

#include <string>

/** The core's current program: the raw value of every parameter and its describing texts.

    The texts are UTF-8 byte strings. A new record holds every row's default value.
*/
struct ProgramRecord
{
    ProgramRecord() noexcept;

    float values[ParameterTable::numParameters];
    std::string name;
    std::string author;
    std::string comment;
    std::string patchMD5; // empty when unknown
};
