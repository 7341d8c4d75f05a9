#include "engine/ProgramRecord.h"

ProgramRecord::ProgramRecord() noexcept
{
    for (uint32_t i = 0; i < ParameterTable::numParameters; ++i)
        values[i] = ParameterTable::getInfo (i)->defaultValue;
}
