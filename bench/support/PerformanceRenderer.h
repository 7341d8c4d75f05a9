#pragma once

#include "bench/support/Performance.h"
#include "engine/VeltCore.h"

#include <vector>

namespace velt::bench
{
/** Plays a performance into a core block by block, each event stamped with its
    offset inside the block that holds its sample.
*/
class PerformanceRenderer
{
public:
    PerformanceRenderer (VeltCore& core, int blockSize);

    /** Initialises and prepares a core for offline rendering. */
    static void prepareCore (VeltCore& core, double sampleRate);

    /** Renders the whole performance into left and right (resized to its length). */
    void render (const Performance& performance, std::vector<float>& left, std::vector<float>& right);

private:
    void queue (const PerformanceEvent& event, uint32_t offset);

    VeltCore& core;
    const int blockSize;
    std::vector<float> silentLeft, silentRight;
};
}
