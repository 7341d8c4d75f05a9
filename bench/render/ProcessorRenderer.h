#pragma once

#include "bench/support/Performance.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class VeltAudioProcessor;

namespace velt::bench
{
/** Plays performances through the application's processor, block by block as the
    stand-alone player does: the core, the five effects and the output limit.

    Runs on the caller's thread, which stands in for both the message thread (program
    and parameter changes, between blocks) and the audio thread.
*/
class ProcessorRenderer
{
public:
    /** Builds the processor, waits for its wave tables and prepares it for playback. */
    ProcessorRenderer (double sampleRate, int blockSize);
    ~ProcessorRenderer();

    /** Loads a program state tree into core and effects, first completed with the
        defaults of whatever it lacks (as the bank does with its programs). */
    void selectProgram (const juce::XmlElement& tree);

    /** Prepares the processor again: the voice and the effects' tails fall silent. */
    void restart();

    /** Renders the whole performance into left and right (resized to its length). */
    void render (const Performance& performance, std::vector<float>& left, std::vector<float>& right);

    VeltAudioProcessor& getProcessor() noexcept { return *processor; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    void apply (const PerformanceEvent& event, juce::MidiBuffer& midi, int offset);

    juce::ScopedJuceInitialiser_GUI messageManager;
    const double sampleRate;
    const int blockSize;
    std::unique_ptr<VeltAudioProcessor> processor;
};
}
