// Plays the processor through a real, clocked audio device: JACK's dummy driver,
// recorded by a separate JACK client and measured.

#include "tests/app/ChildRunner.h"

#include "processor/VeltAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
using velt::test::ChildRunner;
using velt::test::runCommand;
using velt::test::waitUntil;

bool runJackScript (const juce::StringArray& arguments)
{
    juce::StringArray command { "/bin/bash", juce::String (VELT_SOURCE_DIR) + "/scripts/jack-dummy.sh" };
    command.addArray (arguments);

    juce::ChildProcess process;
    if (! process.start (command))
        return false;

    process.readAllProcessOutput();
    return process.waitForProcessToFinish (20000) && process.getExitCode() == 0;
}

/** Fundamental from the autocorrelation: the shortest lag whose correlation comes close
    to the best one, refined between its neighbours. */
double estimateFrequency (const float* samples, int count, double sampleRate)
{
    const int minLag = static_cast<int> (sampleRate / 2000.0);
    const int maxLag = static_cast<int> (sampleRate / 50.0);
    std::vector<double> correlation (static_cast<size_t> (maxLag + 2), 0.0);

    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag)
    {
        double sum = 0.0;
        for (int i = 0; i + lag < count; ++i)
            sum += static_cast<double> (samples[i]) * samples[i + lag];
        correlation[static_cast<size_t> (lag)] = sum / (count - lag);
    }

    double best = 0.0;
    for (int lag = minLag; lag <= maxLag; ++lag)
        best = std::max (best, correlation[static_cast<size_t> (lag)]);

    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        const auto c = [&] (int l) { return correlation[static_cast<size_t> (l)]; };
        if (c (lag) >= 0.9 * best && c (lag) >= c (lag - 1) && c (lag) >= c (lag + 1))
        {
            const double denominator = c (lag - 1) - 2.0 * c (lag) + c (lag + 1);
            const double offset = denominator != 0.0 ? 0.5 * (c (lag - 1) - c (lag + 1)) / denominator : 0.0;
            return sampleRate / (lag + offset);
        }
    }

    return 0.0;
}

/** The loudest sample of the processor's latest block, as the audio thread last saw it. */
struct BlockPeak : public VeltAudioProcessor::Listener
{
    void audioBlockProcessed (const juce::AudioBuffer<float>& buffer) override
    {
        peak.store (buffer.getMagnitude (0, 0, buffer.getNumSamples()), std::memory_order_relaxed);
    }

    bool isSounding() const { return juce::Decibels::gainToDecibels (peak.load (std::memory_order_relaxed)) > -40.0f; }

    std::atomic<float> peak { 0.0f };
};

class JackPath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = juce::File::createTempFile ("velt-jack");
        home.createDirectory();
        jackState = home.getChildFile ("jack");
        setenv ("VELT_JACK_STATE", jackState.getFullPathName().toRawUTF8(), 1);
        // A server of our own, apart from any other JACK server on the machine.
        setenv ("JACK_DEFAULT_SERVER", ("velt-test-" + juce::String (::getpid())).toRawUTF8(), 1);

        ASSERT_TRUE (runJackScript ({ "start", "48000", "256" })) << "the JACK dummy server did not start";
    }

    void TearDown() override
    {
        runJackScript ({ "stop" });
        home.deleteRecursively();
    }

    juce::File home, jackState;
};

TEST_F (JackPath, NoteWithBreathIsHeardAtItsPitch)
{
    juce::ScopedJuceInitialiser_GUI gui;
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    VeltAudioProcessor processor;
    juce::AudioDeviceManager devices;
    devices.setCurrentAudioDeviceType ("JACK", true);
    ASSERT_EQ (devices.initialise (0, 2, nullptr, false), juce::String());
    ASSERT_NE (devices.getCurrentAudioDevice(), nullptr);
    const double rate = devices.getCurrentAudioDevice()->getCurrentSampleRate();
    EXPECT_EQ (rate, 48000.0);

    juce::AudioProcessorPlayer player;
    player.setProcessor (&processor);
    devices.addAudioCallback (&player);

    const auto connections = runCommand ({ "jack_lsp", "-c" });
    EXPECT_TRUE (connections.contains ("VELT3:out_1")) << connections;

    // Let the wave tables finish before playing: the block is silent until then.
    ASSERT_TRUE (waitUntil ([&] { return ! processor.isLoadingWaveTables(); }, 240000));

    // As a MIDI input delivers a wind controller's messages: stamped on arrival, breath first.
    const auto arrive = [&player] (juce::MidiMessage message)
    {
        message.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);
        player.handleIncomingMidiMessage (nullptr, message);
    };

    // The player's collector drops messages that waited more than 32 blocks for the next
    // callback, which a loaded machine can stall that long; so the note is played again
    // until the processor sounds, and the take starts only then.
    BlockPeak blockPeak;
    processor.addProcessorListener (&blockPeak);
    const bool sounding = waitUntil ([&, nextDelivery = juce::uint32 (0)]() mutable
    {
        if (blockPeak.isSounding())
            return true;

        if (juce::Time::getMillisecondCounter() >= nextDelivery)
        {
            arrive (juce::MidiMessage::controllerEvent (1, 2, 100));
            arrive (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100));
            nextDelivery = juce::Time::getMillisecondCounter() + 2000;
        }

        return false;
    }, 60000);
    processor.removeProcessorListener (&blockPeak);
    ASSERT_TRUE (sounding) << "the processor never sounded the note";

    const auto wav = home.getChildFile ("take.wav");
    ChildRunner recorder;
    ASSERT_TRUE (recorder.start ("/usr/bin/jack_rec", { "-f", wav.getFullPathName(), "-d", "2", "-b", "32",
                                                         "VELT3:out_1", "VELT3:out_2" },
                                 {}, home.getChildFile ("jack_rec.log")));

    int exitCode = -1;
    ASSERT_TRUE (recorder.waitForExit (20000, exitCode));
    arrive (juce::MidiMessage::noteOff (1, 69));
    devices.removeAudioCallback (&player);
    player.setProcessor (nullptr);
    devices.closeAudioDevice();

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wav.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> take (2, static_cast<int> (reader->lengthInSamples));
    reader->read (&take, 0, take.getNumSamples(), 0, true, true);

    // Measure the last second, well after the note started.
    const int start = juce::jmax (0, take.getNumSamples() - static_cast<int> (rate));
    const int length = take.getNumSamples() - start;
    ASSERT_GT (length, 10000);
    const float level = take.getRMSLevel (0, start, length);
    EXPECT_GT (juce::Decibels::gainToDecibels (level), -40.0f);
    EXPECT_LE (take.getMagnitude (0, start, length), 1.0f);

    const double frequency = estimateFrequency (take.getReadPointer (0, start), length, rate);
    EXPECT_NEAR (frequency, 440.0, 440.0 * 0.01);
}

TEST_F (JackPath, RunningApplicationConnectsItsOutputsToJack)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (the test command provides one)";

    const auto runtime = home.getChildFile ("run");
    runtime.createDirectory();
    ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);

    juce::StringPairArray environment;
    environment.set ("HOME", home.getFullPathName());
    environment.set ("XDG_RUNTIME_DIR", runtime.getFullPathName());
    environment.set ("ASAN_OPTIONS", "detect_leaks=0");

    ChildRunner app;
    ASSERT_TRUE (app.start (VELT_APP_BINARY, {}, environment, home.getChildFile ("app.log")));

    juce::String connections;
    const bool connected = waitUntil ([&]
    {
        connections = runCommand ({ "jack_lsp", "-c" });
        return connections.contains ("VELT3:out_1\n   system:playback_1")
            && connections.contains ("VELT3:out_2\n   system:playback_2");
    }, 60000);
    EXPECT_TRUE (connected) << connections << home.getChildFile ("app.log").loadFileAsString();

    app.sendSignal (SIGTERM);
    int exitCode = -1;
    EXPECT_TRUE (app.waitForExit (30000, exitCode));
    EXPECT_EQ (exitCode, 0);
}
}
