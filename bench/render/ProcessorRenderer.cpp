#include "bench/render/ProcessorRenderer.h"

#include "bench/support/FactoryPrograms.h"
#include "processor/VeltAudioProcessor.h"

#include <algorithm>

namespace velt::bench
{
ProcessorRenderer::ProcessorRenderer (double rate, int samplesPerBlock)
    : sampleRate (rate), blockSize (samplesPerBlock)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    processor = std::make_unique<VeltAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    // The loading thread always ends: it reads the wave cache or builds the tables.
    while (processor->isLoadingWaveTables())
        juce::Thread::sleep (5);

    processor->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    restart();
}

ProcessorRenderer::~ProcessorRenderer() = default;

void ProcessorRenderer::selectProgram (const juce::XmlElement& tree)
{
    juce::XmlElement completed (tree);
    processor->completeProgramTree (completed);
    processor->applyProgramXml (completed, true);
}

void ProcessorRenderer::restart()
{
    processor->prepareToPlay (sampleRate, blockSize);
}

void ProcessorRenderer::render (const Performance& performance, std::vector<float>& left, std::vector<float>& right)
{
    const auto length = static_cast<size_t> (std::max<int64_t> (performance.lengthSamples, 0));
    left.assign (length, 0.0f);
    right.assign (length, 0.0f);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    size_t next = 0;

    for (size_t first = 0; first < length; first += static_cast<size_t> (blockSize))
    {
        const auto count = static_cast<int> (std::min (static_cast<size_t> (blockSize), length - first));
        block.setSize (2, count, false, false, true);
        block.clear();
        midi.clear();

        for (; next < performance.events.size() && performance.events[next].sample < static_cast<int64_t> (first) + count; ++next)
            apply (performance.events[next], midi, static_cast<int> (std::max<int64_t> (performance.events[next].sample - static_cast<int64_t> (first), 0)));

        processor->processBlock (block, midi);
        std::copy_n (block.getReadPointer (0), count, left.data() + first);
        std::copy_n (block.getReadPointer (1), count, right.data() + first);
    }
}

void ProcessorRenderer::apply (const PerformanceEvent& event, juce::MidiBuffer& midi, int offset)
{
    switch (event.kind)
    {
        case PerformanceEvent::noteOn:
            midi.addEvent (juce::MidiMessage::noteOn (1, event.data1, static_cast<juce::uint8> (event.data2)), offset);
            break;
        case PerformanceEvent::noteOff:
            midi.addEvent (juce::MidiMessage::noteOff (1, event.data1), offset);
            break;
        case PerformanceEvent::controller:
            midi.addEvent (event.data1 == 96 ? juce::MidiMessage::channelPressureChange (1, event.data2)
                                             : juce::MidiMessage::controllerEvent (1, event.data1, event.data2),
                           offset);
            break;
        case PerformanceEvent::pitchBend:
            midi.addEvent (juce::MidiMessage::pitchWheel (1, event.data2 + 8192), offset);
            break;
        case PerformanceEvent::parameter:
            processor->setHostParameterValue (event.data1, event.value);
            break;
        case PerformanceEvent::program:
            if (const auto* tree = factoryProgram (event.data1))
                selectProgram (*tree);
            break;
    }
}
}
