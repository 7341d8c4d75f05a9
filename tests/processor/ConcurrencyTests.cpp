// The threads that meet in the processor, all at once: an audio thread rendering under the
// callback lock with MIDI, the message thread playing the on-screen keyboard, selecting
// programs and adding listeners, and a host thread writing parameters. Built with
// VELT_TSAN=ON these tests are the data-race check; in every build they check that the
// output stays sound and the state ends consistent.

#include "engine/ParameterIndex.h"
#include "engine/VeltCore.h"
#include "tests/support/gui/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using velt::test::BlockRenderer;
using velt::test::ProcessorHarness;

constexpr int blockSize = 256;

/** Renders blocks on a thread of its own as the stand-alone player does: under the callback
    lock, with the block's MIDI, until stopped; remembers whether every sample stayed sound. */
class AudioThread
{
public:
    explicit AudioThread (VeltAudioProcessor& processorToRun)
        : processor (processorToRun), thread ([this] { run(); })
    {
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    bool allSound() const { return sound; }
    int blocksRendered() const { return blocks; }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; running; ++block)
        {
            midi.clear();
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 2, 64 + block % 64), 0);
            midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192 + (block % 16) * 256), 32);

            if (block % 8 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block % 24, (juce::uint8) 90), 64);

            buffer.clear();
            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }

            sound = sound && BlockRenderer::isFiniteAndWithinUnit (buffer);
            ++blocks;
        }
    }

    VeltAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::atomic<bool> sound { true };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};

/** Waits (bounded) until the audio thread has rendered a few more blocks. */
void letTheAudioRun (const AudioThread& audio, int blocks)
{
    const auto target = audio.blocksRendered() + blocks;
    velt::test::pumpUntil ([&] { return audio.blocksRendered() >= target; }, 10000);
}

TEST (Concurrency, KeyboardNotesBreathAndBendFromTheMessageThreadWhileMidiPlays)
{
    ProcessorHarness processor;
    auto& core = processor->getCore();
    std::atomic<bool> hostRunning { true };

    AudioThread audio (*processor);

    // The host moves the smoothing times that the controller input used to read.
    std::thread host ([&]
    {
        for (int i = 0; hostRunning; ++i)
        {
            processor->setHostParameterValue (ParameterIndex::breathSmoothTime, (float) (i % 25));
            processor->setHostParameterValue (ParameterIndex::pitchBendSmoothTime, (float) (i % 20));
            processor->setHostParameterValue (ParameterIndex::glideSmoothTime, (float) (i % 30));
        }
    });

    // What the on-screen keyboards send: breath 100 before a note-on, 0 after its note-off.
    for (int i = 0; i < 200; ++i)
    {
        const auto note = 60 + i % 12;
        core.handleController (0, core.getBreathController(), 100, 0);
        core.pushNote (0, 0, note, (int32_t) (0.8f * 127.0f) & 0xff);
        core.handlePitchBend ((i % 64) * 128 - 4096, 0);
        core.pushNote (0, 0, note, 0);
        core.handleController (0, core.getBreathController(), 0, 0);

        if (i % 20 == 0)
            letTheAudioRun (audio, 1);
    }

    hostRunning = false;
    host.join();
    letTheAudioRun (audio, 4);
    audio.stop();

    EXPECT_TRUE (audio.allSound());
    EXPECT_GE (core.getBreathMsb(), 0);

    // The voice still plays after all that.
    const auto played = BlockRenderer::render (*processor, 2, 8820, 441, velt::test::noteWithBreath (57));
    EXPECT_GT (BlockRenderer::rms (played, 0, 4410, 8820), 0.001f);
}

struct CountingListener : VeltAudioProcessor::Listener
{
    void programModifiedChanged (bool) override { ++modifiedCalls; }
    void currentProgramChanged (int) override { ++programCalls; }

    std::atomic<int> modifiedCalls { 0 }, programCalls { 0 };
};

TEST (Concurrency, ProgramChangesAndHostParameterWritesWhileRendering)
{
    ProcessorHarness processor;
    CountingListener steady;
    processor->addProcessorListener (&steady);
    std::atomic<bool> hostRunning { true };
    std::atomic<int> hostWrites { 0 };

    AudioThread audio (*processor);

    std::thread host ([&]
    {
        const int indices[] = { ParameterIndex::filter1Frequency, ParameterIndex::amp1Level,
                                ParameterIndex::osc (2, ParameterIndex::OscParam::semi),
                                ParameterIndex::fx (ParameterIndex::Effect::chorus, ParameterIndex::ChorusParam::rate),
                                ParameterIndex::fx (ParameterIndex::Effect::reverb, ParameterIndex::ReverbParam::size) };

        for (int i = 0; hostRunning; ++i)
        {
            const auto index = indices[i % 5];
            auto* parameter = processor->getParameters()[index];
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost ((float) (i % 100) / 100.0f);
            parameter->endChangeGesture();
            ++hostWrites;
        }
    });

    // The message thread selects programs, auditions one, and opens and closes views that
    // listen, while the host writes.
    for (int round = 0; round < 12; ++round)
    {
        CountingListener view;
        processor->addProcessorListener (&view);
        processor->setCurrentProgram (round % 4);
        processor->beginPreview();
        processor->previewProgram ((round + 1) % 4, false);
        processor->endPreview (true);
        processor->updateModifiedState();
        processor->removeProcessorListener (&view);
        letTheAudioRun (audio, 1);
    }

    hostRunning = false;
    host.join();
    audio.stop();

    EXPECT_TRUE (audio.allSound());
    EXPECT_GT (hostWrites.load(), 0);
    EXPECT_EQ (steady.programCalls.load(), 12);
    EXPECT_GE (steady.modifiedCalls.load(), hostWrites.load()) << "every host write told the listeners";

    // Once the writers are quiet a selection leaves a clean state again.
    EXPECT_EQ (processor->getCurrentProgram(), 11 % 4);
    processor->setCurrentProgram (0);
    EXPECT_FALSE (processor->isModified());
    EXPECT_FALSE (processor->updateModifiedState());
    processor->removeProcessorListener (&steady);
}
}

TEST (Concurrency, AProgramIsPreparedWhileTheRenderHoldsTheLockAndHandedOverAfter)
{
    ProcessorHarness processor ({ true, true, false });
    processor->setCurrentProgram (3);
    const auto tree = processor->createCurrentProgramXml();
    processor->setCurrentProgram (0);
    ASSERT_NE (tree, nullptr);

    std::atomic<bool> locked { false }, release { false };
    std::thread render ([&]
    {
        const juce::ScopedLock lock (processor->getCallbackLock());
        locked = true;

        while (! release)
            std::this_thread::yield();
    });

    while (! locked)
        std::this_thread::yield();

    // Parsing and mapping need no lock: this returns while the render holds it.
    ProgramRecord record;
    EXPECT_TRUE (VeltAudioProcessor::prepareCoreProgram (*tree, record));
    EXPECT_EQ (juce::String::fromUTF8 (record.name.c_str()), processor->getProgramName (3));
    EXPECT_NE (processor->getCurrentProgramName(), processor->getProgramName (3)) << "the engine is untouched";

    release = true;
    render.join();
    processor->handOverCoreProgram (record);
    EXPECT_EQ (processor->getCurrentProgramName(), processor->getProgramName (3));

    for (uint32_t i = 0; i < VeltCore::getNumParameters(); ++i)
        EXPECT_EQ (processor->getCore().getParameterValue (i), record.values[i]) << i;
}
