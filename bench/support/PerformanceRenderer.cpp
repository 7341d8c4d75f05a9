#include "bench/support/PerformanceRenderer.h"

#include "app/folders/DataFolders.h"
#include "bench/support/FactoryPrograms.h"
#include "programs/ProgramXml.h"

#include <juce_audio_basics/juce_audio_basics.h>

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
    core.acquireWaveTables (44100.0, locateAppDataProductFolder());
    core.prepare (sampleRate);
}

void PerformanceRenderer::selectProgram (const juce::XmlElement& tree)
{
    ProgramRecord record;

    if (ProgramXml::prepareCoreProgram (tree, record))
        core.setProgram (record);
}

void PerformanceRenderer::render (const Performance& performance, std::vector<float>& left, std::vector<float>& right,
                                  const BlockProcessor& afterBlock)
{
    const auto length = static_cast<size_t> (std::max<int64_t> (performance.lengthSamples, 0));
    left.assign (length, 0.0f);
    right.assign (length, 0.0f);
    start (performance);

    for (size_t first = 0; first < length; first += static_cast<size_t> (blockSize))
    {
        const auto count = static_cast<int> (std::min (static_cast<size_t> (blockSize), length - first));
        renderBlock (static_cast<int64_t> (first), count, left.data() + first, right.data() + first);

        if (afterBlock)
            afterBlock (left.data() + first, right.data() + first, count);
    }
}

void PerformanceRenderer::start (const Performance& performance)
{
    playing = &performance;
    nextEvent = 0;
}

void PerformanceRenderer::renderBlock (int64_t first, int count, float* left, float* right)
{
    const auto& events = playing->events;

    for (; nextEvent < events.size() && events[nextEvent].sample < first + count; ++nextEvent)
        queue (events[nextEvent], static_cast<uint32_t> (std::max<int64_t> (events[nextEvent].sample - first, 0)));

    const float* inputs[] = { silentLeft.data(), silentRight.data() };
    float* outputs[] = { left, right };
    const juce::ScopedNoDenormals noDenormals;
    core.render (inputs, outputs, count);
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
        case PerformanceEvent::parameter:
            core.setParameter (static_cast<uint32_t> (event.data1), 0, event.value);
            break;
        case PerformanceEvent::program:
            if (const auto* tree = factoryProgram (event.data1))
                selectProgram (*tree);
            break;
    }
}
}
