// Restores a large host state on the message thread while an audio thread plays in real time,
// taking the processor's callback lock for every block as a host's player does, and reports
// how long the audio thread's blocks took: the restore must never make one miss its deadline.

#include "bench/render/ProcessorRenderer.h"
#include "processor/VeltAudioProcessor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr const char* usage =
    "usage: velt-restore-bench [--rate <hz>] [--block <samples>] [--restores <n>] [--attributes <n>] [--locked]\n";

struct Options
{
    double rate = 48000.0;
    int block = 512;
    int restores = 5;
    int attributes = 30000;
    bool locked = false;   // restore under the callback lock, as hosts saw before it was parsed apart
};

bool parse (int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const auto next = [&] { return i + 1 < argc ? std::atof (argv[++i]) : -1.0; };

        if (arg == "--rate")             options.rate = next();
        else if (arg == "--block")       options.block = (int) next();
        else if (arg == "--restores")    options.restores = (int) next();
        else if (arg == "--attributes")  options.attributes = (int) next();
        else if (arg == "--locked")      options.locked = true;
        else                             return false;
    }

    return options.rate >= 8000.0 && options.rate <= 384000.0 && options.block >= 16 && options.block <= 8192
           && options.restores >= 1 && options.attributes >= 0;
}

/** The processor's own state with count attributes added to its root. */
juce::MemoryBlock largeState (VeltAudioProcessor& processor, int count)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

    for (int i = 0; i < count; ++i)
        xml->setAttribute ("a" + juce::String (i), i);

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    return blob;
}

double percentile (std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;

    std::sort (values.begin(), values.end());
    return values[(size_t) std::min<double> ((double) values.size() - 1.0, p * (double) values.size())];
}

double milliseconds (Clock::duration d) { return std::chrono::duration<double, std::milli> (d).count(); }
}

int main (int argc, char** argv)
{
    Options options;

    if (! parse (argc, argv, options))
    {
        std::fputs (usage, stderr);
        return 2;
    }

    velt::bench::ProcessorRenderer renderer (options.rate, options.block);
    auto& processor = renderer.getProcessor();
    const auto blob = largeState (processor, options.attributes);
    const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (options.block / options.rate));

    std::atomic<bool> playing { true };
    std::vector<double> blockMs;
    blockMs.reserve (1 << 20);
    int overran = 0;   // blocks that took longer than their period
    int late = 0;      // blocks that ended past their place in the schedule, also when the thread woke late

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, options.block);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 2, 100), 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 96), 0);
        auto due = Clock::now();

        while (playing.load())
        {
            const auto start = Clock::now();
            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                buffer.clear();
                processor.processBlock (buffer, midi);
            }
            const auto end = Clock::now();
            midi.clear();

            blockMs.push_back (milliseconds (end - start));
            overran += end - start > period ? 1 : 0;
            due += period;
            late += end > due ? 1 : 0;

            std::this_thread::sleep_until (std::max (due, end));
        }
    });

    std::vector<double> restoreMs;

    for (int i = 0; i < options.restores; ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        const auto start = Clock::now();

        if (options.locked)
        {
            const juce::ScopedLock lock (processor.getCallbackLock());
            processor.setStateInformation (blob.getData(), (int) blob.getSize());
        }
        else
        {
            processor.setStateInformation (blob.getData(), (int) blob.getSize());
        }

        restoreMs.push_back (milliseconds (Clock::now() - start));
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    playing = false;
    audio.join();

    std::printf ("velt-restore-bench: %.0f Hz, blocks of %d (deadline %.2f ms), %d restores of a %d-attribute state (%zu bytes)%s\n",
                 options.rate, options.block, milliseconds (period), options.restores, options.attributes, blob.getSize(),
                 options.locked ? ", each under the callback lock" : "");
    std::printf ("  restores on the message thread: %.1f ms (median) / %.1f ms (max)\n",
                 percentile (restoreMs, 0.5), percentile (restoreMs, 1.0));
    std::printf ("  audio blocks: %zu, %.3f ms (p99) / %.3f ms (longest), %d longer than the deadline, %d ended behind the schedule\n",
                 blockMs.size(), percentile (blockMs, 0.99), percentile (blockMs, 1.0), overran, late);
    return 0;
}
