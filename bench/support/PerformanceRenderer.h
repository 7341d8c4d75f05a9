#pragma once

#include "bench/support/Performance.h"
#include "engine/VeltCore.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace velt::bench
{
/** Plays a performance into the bare core block by block, each event stamped with its
    offset inside the block that holds its sample. Programs set only the core's values.
*/
class PerformanceRenderer
{
public:
    PerformanceRenderer (VeltCore& core, int blockSize);

    /** Initialises and prepares a core for offline rendering, with the shared wave
        tables built (or loaded from the cache) at 44100 Hz as the application does. */
    static void prepareCore (VeltCore& core, double sampleRate);

    /** Loads a program tree's core values (between blocks). */
    void selectProgram (const juce::XmlElement& tree);

    /** Called with each rendered block, to process it in place. */
    using BlockProcessor = std::function<void (float* left, float* right, int numSamples)>;

    /** Renders the whole performance into left and right (resized to its length);
        afterBlock, when given, runs on each block right after the core rendered it.
    */
    void render (const Performance& performance, std::vector<float>& left, std::vector<float>& right,
                 const BlockProcessor& afterBlock = {});

    /** Block by block: start sets the performance and its first event, renderBlock
        queues the events due before start + count and renders that block.
    */
    void start (const Performance& performance);
    void renderBlock (int64_t start, int count, float* left, float* right);

private:
    void queue (const PerformanceEvent& event, uint32_t offset);

    VeltCore& core;
    const int blockSize;
    const Performance* playing = nullptr;
    size_t nextEvent = 0;
    std::vector<float> silentLeft, silentRight;
};
}
