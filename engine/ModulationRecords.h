#pragma once

#include <cstdint>

/** One entry of the modulation source or destination list: how a slot scales
    what it reads (source) or what it adds (destination). Indexed by the
    choice value of the MOD n Source / Destination rows.
*/
struct ModulationRecord
{
    const char* label;
    const char* id;
    float scale;
    float offset;
};

namespace ModulationRecords
{
constexpr uint32_t numSources = 56;
constexpr uint32_t numDestinations = 45;

/** The 56 source records; position 0 is "None". */
extern const ModulationRecord sources[numSources];

/** The 45 destination records; position 0 is "None" (the sink). */
extern const ModulationRecord destinations[numDestinations];
}
