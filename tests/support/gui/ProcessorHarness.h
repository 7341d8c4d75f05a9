#pragma once

#include "processor/VeltAudioProcessor.h"
#include "tests/support/gui/GuiHarness.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

class VeltAudioProcessorEditor;

/*  The processor and its editor under test, on the GUI harness (GuiHarness.h). Test programs
    that use it link velt_plugin, the plug-in entry that makes the editor.

        velt::test::ProcessorHarness processor ({ true, true, false });   // stand-alone, no audio
        auto& editor = processor.openEditor();       // as the wrapper opens it, update check off
        velt::test::ParameterProbe probe (*processor);
        ...
        EXPECT_EQ (probe.getGestures (36), 1);
*/
namespace velt::test
{
/** A processor in a GuiSession, built as the chosen wrapper would build it, optionally with
    its wave tables finished and playback prepared, and optionally with its editor open.

    The wave-table seam: with seedWaveCache the loading thread reads a cache shared by the test
    processes of one build (generated once, under a lock) instead of generating the tables;
    waitForTables finishes the build before the test starts and prepares the processor for
    playback, while without it the test gets the processor at once, loading thread still
    running, audio silent and no device preparation done. With holdLoading the loading thread
    waits before it loads until releaseLoading(), so a test sees the loading state for as long
    as it needs. */
class ProcessorHarness : public GuiSession
{
public:
    struct Options
    {
        bool standalone = true;
        bool seedWaveCache = true;
        bool waitForTables = true;
        double sampleRate = 44100.0;
        /** The plug-in wrapper the processor is built for when it is not stand-alone. */
        juce::AudioProcessor::WrapperType pluginWrapper = juce::AudioProcessor::wrapperType_Undefined;
        /** Lets the first editor start the update check; the test points the service
            configuration in the home at a loopback server first. */
        bool updateCheck = false;
        /** Keeps the loading thread running until releaseLoading(); overrides waitForTables. */
        bool holdLoading = false;
    };

    ProcessorHarness();
    explicit ProcessorHarness (Options options);
    ~ProcessorHarness();

    VeltAudioProcessor& operator*() noexcept { return *processor; }
    VeltAudioProcessor* operator->() noexcept { return processor.get(); }

    /** Destroys the processor (closing its editor) and builds a new one in the same HOME. */
    void recreate();
    void destroy();

    /** Waits (up to a minute) for the wave tables; false on time-out. */
    bool waitForTables();

    /** Lets a held loading thread read its cache, waits for the tables and prepares playback
        as waitForTables does; false when the tables did not arrive. Does nothing unless held. */
    bool releaseLoading();

    /** Opens the editor through createEditorIfNeeded, as a wrapper does, with the update check
        marked as started (unless Options::updateCheck) so that no test reaches the network. onDesktop puts it into a window
        of its own (for focus and mouse input); otherwise it is rendered without one. */
    VeltAudioProcessorEditor& openEditor (bool onDesktop = false);

    /** The open editor or nullptr. */
    VeltAudioProcessorEditor* getEditor() const noexcept;

    /** Deletes the editor the way a wrapper does: the processor hears of it first. */
    void closeEditor();

private:
    void create();
    void prepareForPlayback();

    Options options;
    bool loadingHeld = false;
    std::unique_ptr<VeltAudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

/** Counts what happens on every host parameter of a processor from its construction on: change
    gestures begun and ended, and values written (with the last normalised value), per host
    index. Safe to read while another thread writes. */
class ParameterProbe : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterProbe (juce::AudioProcessor& processor);
    ~ParameterProbe() override;

    int getGestureStarts (int hostIndex) const;
    int getGestureEnds (int hostIndex) const;
    int getWrites (int hostIndex) const;
    float getLastValue (int hostIndex) const;

    /** Host indices written at least once, in ascending order. */
    juce::Array<int> getWrittenIndices() const;

    void reset();

private:
    struct Counts
    {
        std::atomic<int> gestureStarts { 0 }, gestureEnds { 0 }, writes { 0 };
        std::atomic<float> lastValue { 0.0f };
    };

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    const Counts* find (int hostIndex) const;

    juce::AudioProcessor& processor;
    std::unique_ptr<Counts[]> counts;
    int numParameters = 0;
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
