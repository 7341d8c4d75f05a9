#include "bench/support/PerformanceRenderer.h"

#include <algorithm>

namespace velt::bench
{
PerformanceRenderer::PerformanceRenderer (VeltCore& coreToPlay, int samplesPerBlock)
    : core (coreToPlay),
      blockSize (samplesPerBlock),
      silentLeft (static_cast<size_t> (samplesPerBlock), 0.0f),
      silentRight (static_cast<size_t> (samplesPerBlock), 0.0f)
{
}

void PerformanceRenderer::prepareCore (VeltCore& core, double sampleRate)
{
    core.init();
    core.prepare (sampleRate);
}

void PerformanceRenderer::render (const Performance& performance, std::vector<float>& left, std::vector<float>& right,
                                  const BlockProcessor& afterBlock)
{
    const auto length = static_cast<size_t> (std::max<int64_t> (performance.lengthSamples, 0));
    left.assign (length, 0.0f);
    right.assign (length, 0.0f);

    auto next = performance.events.begin();
    const float* inputs[] = { silentLeft.data(), silentRight.data() };

    for (size_t start = 0; start < length; start += static_cast<size_t> (blockSize))
    {
        const auto count = std::min (static_cast<size_t> (blockSize), length - start);

        for (; next != performance.events.end() && next->sample < static_cast<int64_t> (start + count); ++next)
            queue (*next, static_cast<uint32_t> (std::max<int64_t> (next->sample - static_cast<int64_t> (start), 0)));

        float* outputs[] = { left.data() + start, right.data() + start };
        core.render (inputs, outputs, static_cast<int> (count));

        if (afterBlock)
            afterBlock (outputs[0], outputs[1], static_cast<int> (count));
    }
}

void PerformanceRenderer::queue (const PerformanceEvent& event, uint32_t offset)
{
    switch (event.kind)
    {
        case PerformanceEvent::noteOn:
            core.pushNote (offset, 0, event.data1, event.data2);
            break;
        case PerformanceEvent::noteOff:
            core.pushNote (offset, 0, event.data1, 0);
            break;
        case PerformanceEvent::controller:
            core.handleController (0, event.data1, event.data2, offset);
            break;
        case PerformanceEvent::pitchBend:
            core.handlePitchBend (event.data2, offset);
            break;
    }
}
}
