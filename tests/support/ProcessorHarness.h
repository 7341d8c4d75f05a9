#pragma once

#include "processor/VeltAudioProcessor.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/waves/SharedWaveCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>
#include <memory>

namespace velt::test
{
/** A processor in a temporary HOME with JUCE's message loop, tables loaded and
    prepared for playback; the wave cache is shared by the test processes. */
class ProcessorHarness
{
public:
    struct Options
    {
        bool standalone = true;
        bool seedWaveCache = true;
        bool waitForTables = true;
        double sampleRate = 44100.0;
    };

    ProcessorHarness();
    explicit ProcessorHarness (Options options);
    ~ProcessorHarness();

    VeltAudioProcessor& operator*() noexcept { return *processor; }
    VeltAudioProcessor* operator->() noexcept { return processor.get(); }

    /** Destroys the processor and builds a new one in the same process and HOME. */
    void recreate();
    void destroy();

    /** Waits (up to a minute) for the wave tables; false on time-out. */
    bool waitForTables();

    /** Runs the message loop until done() or the time-out; returns done(). */
    static bool runMessagesUntil (std::function<bool()> done, int timeoutMs = 5000);

    const juce::File& getHome() const noexcept { return home.getFolder(); }

private:
    void create();

    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    Options options;
    std::unique_ptr<VeltAudioProcessor> processor;
};

/** A stereo or mono buffer with its MIDI, rendered through the processor in blocks. */
struct BlockRenderer
{
    /** Renders numSamples in blocks of blockSize; midi events are placed at their
        absolute sample in the stream. Returns the rendered channels. */
    static juce::AudioBuffer<float> render (VeltAudioProcessor& processor, int numChannels, int numSamples,
                                            int blockSize, const juce::MidiBuffer& midi = {});

    static float rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int end);

    /** The frequency between minHz and maxHz whose period best matches the signal in
        [start, end) by normalised autocorrelation. */
    static double estimateFrequency (const juce::AudioBuffer<float>& buffer, int channel, int start, int end,
                                     double sampleRate, double minHz, double maxHz);
    static bool isFiniteAndWithinUnit (const juce::AudioBuffer<float>& buffer);
};

/** Full breath (controller 2), then a note-on at velocity 100, both at position. */
inline juce::MidiBuffer noteWithBreath (int note, int position = 0)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 2, 127), position);
    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), position);
    return midi;
}

//==============================================================================
inline ProcessorHarness::ProcessorHarness() : ProcessorHarness (Options {}) {}

inline ProcessorHarness::ProcessorHarness (Options optionsToUse)
    : options (optionsToUse)
{
    if (options.seedWaveCache)
        linkSharedWaveCache (home.getFolder());

    create();
}

inline ProcessorHarness::~ProcessorHarness()
{
    destroy();
}

inline void ProcessorHarness::create()
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (options.standalone ? juce::AudioProcessor::wrapperType_Standalone
                                                                     : juce::AudioProcessor::wrapperType_Undefined);
    processor = std::make_unique<VeltAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    if (options.waitForTables)
    {
        waitForTables();
        // The stand-alone player enables the main buses this way before playing.
        processor->setPlayConfigDetails (2, 2, options.sampleRate, 512);
        processor->prepareToPlay (options.sampleRate, 512);
    }
}

inline bool ProcessorHarness::waitForTables()
{
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;

    while (processor->isLoadingWaveTables() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (5);

    return ! processor->isLoadingWaveTables();
}

inline void ProcessorHarness::destroy()
{
    processor.reset();
}

inline void ProcessorHarness::recreate()
{
    destroy();
    create();
}

inline bool ProcessorHarness::runMessagesUntil (std::function<bool()> done, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! done() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return done();
}

inline juce::AudioBuffer<float> BlockRenderer::render (VeltAudioProcessor& processor, int numChannels, int numSamples,
                                                int blockSize, const juce::MidiBuffer& midi)
{
    juce::AudioBuffer<float> result (numChannels, numSamples);
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer blockMidi;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto length = juce::jmin (blockSize, numSamples - start);
        block.setSize (numChannels, length, false, false, true);
        block.clear();
        blockMidi.clear();

        for (const auto event : midi)
            if (event.samplePosition >= start && event.samplePosition < start + length)
                blockMidi.addEvent (event.getMessage(), event.samplePosition - start);

        processor.processBlock (block, blockMidi);

        for (int channel = 0; channel < numChannels; ++channel)
            result.copyFrom (channel, start, block, channel, 0, length);
    }

    return result;
}

inline float BlockRenderer::rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    return buffer.getRMSLevel (channel, start, end - start);
}

inline double BlockRenderer::estimateFrequency (const juce::AudioBuffer<float>& buffer, int channel, int start,
                                                int end, double sampleRate, double minHz, double maxHz)
{
    const auto* x = buffer.getReadPointer (channel);
    const auto longestLag = (int) std::ceil (sampleRate / minHz);
    const auto count = end - start - longestLag;
    auto bestLag = longestLag;
    auto bestCorrelation = -2.0;

    for (auto lag = (int) std::floor (sampleRate / maxHz); lag <= longestLag; ++lag)
    {
        double sum = 0.0, energyA = 0.0, energyB = 0.0;

        for (int i = start; i < start + count; ++i)
        {
            sum += (double) x[i] * x[i + lag];
            energyA += (double) x[i] * x[i];
            energyB += (double) x[i + lag] * x[i + lag];
        }

        const auto correlation = sum / std::sqrt (energyA * energyB + 1.0e-30);

        if (correlation > bestCorrelation)
        {
            bestCorrelation = correlation;
            bestLag = lag;
        }
    }

    return sampleRate / bestLag;
}

inline bool BlockRenderer::isFiniteAndWithinUnit (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto x = buffer.getSample (channel, i);

            if (! std::isfinite (x) || std::abs (x) > 1.0f)
                return false;
        }

    return true;
}
}
