#include "effects/OrvofxCore.h"
#include "engine/VeltCore.h"
#include "processor/OutputLimiter.h"
#include "tests/support/gui/ProcessorHarness.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

namespace
{
using velt::test::BlockRenderer;
using velt::test::noteWithBreath;
using velt::test::ProcessorHarness;

void processOnce (VeltAudioProcessor& processor, std::initializer_list<juce::MidiMessage> messages, int numSamples = 128)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    juce::MidiBuffer midi;

    for (const auto& message : messages)
        midi.addEvent (message, 0);

    processor.processBlock (buffer, midi);
}

juce::MidiMessage rawMessage (int status, int data1, int data2)
{
    return juce::MidiMessage (status, data1, data2);
}

TEST (OutputLimiter, ClampsAndRemovesNaN)
{
    EXPECT_EQ (limitToUnit (1.5f), 1.0f);
    EXPECT_EQ (limitToUnit (-3.0f), -1.0f);
    EXPECT_EQ (limitToUnit (0.25f), 0.25f);
    EXPECT_EQ (limitToUnit (std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ (limitToUnit (-std::numeric_limits<float>::infinity()), -1.0f);
    EXPECT_EQ (limitToUnit (std::numeric_limits<float>::quiet_NaN()), 0.0f);

    float left[] = { 0.8f, 2.0f, std::numeric_limits<float>::quiet_NaN() };
    const float right[] = { 0.6f, 2.0f, 0.0f };
    limitMonoFold (left, right, 3);
    EXPECT_FLOAT_EQ (left[0], 0.7f);
    EXPECT_EQ (left[1], 1.0f);
    EXPECT_EQ (left[2], 0.0f);
}

TEST (AudioBlock, MidiReachesTheCore)
{
    ProcessorHarness harness;
    auto& processor = *harness;
    auto& core = processor.getCore();
    const auto& dsp = core.getDspState();

    struct Step
    {
        const char* what;
        std::function<void()> setUp;
        std::initializer_list<juce::MidiMessage> messages;
        std::function<void()> check;
    };

    const Step steps[] = {
        { "note on", nullptr, { juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) },
          [&] { EXPECT_EQ (dsp.heldKeyCount, 1); EXPECT_EQ (dsp.currentNote, 64); EXPECT_EQ (dsp.gateTarget, 1.0f); } },
        { "all notes off controller is ignored", nullptr, { juce::MidiMessage::controllerEvent (1, 123, 0) },
          [&] { EXPECT_EQ (dsp.heldKeyCount, 1); } },
        { "velocity 0 releases", nullptr, { rawMessage (0x90, 64, 0) },
          [&] { EXPECT_EQ (dsp.heldKeyCount, 0); EXPECT_EQ (dsp.gateTarget, 0.0f); } },
        { "note off releases", nullptr, { juce::MidiMessage::noteOn (2, 60, (juce::uint8) 90), juce::MidiMessage::noteOff (2, 60) },
          [&] { EXPECT_EQ (dsp.heldKeyCount, 0); EXPECT_EQ (dsp.currentNote, 60); } },
        { "bend centre", nullptr, { rawMessage (0xe0, 0x00, 0x40) },
          [&] { EXPECT_EQ (core.getPitchBendRaw(), 0); EXPECT_EQ (dsp.pitchBendTarget, 0.0f); } },
        { "bend top", nullptr, { rawMessage (0xe0, 0x7f, 0x7f) },
          [&] { EXPECT_EQ (core.getPitchBendRaw(), 8191); EXPECT_EQ (dsp.pitchBendTarget, 0.9998779296875f); } },
        { "bend bottom", nullptr, { rawMessage (0xe0, 0x00, 0x00) },
          [&] { EXPECT_EQ (core.getPitchBendRaw(), -8192); EXPECT_EQ (dsp.pitchBendTarget, -1.0f); } },
        { "breath MSB and LSB", nullptr, { juce::MidiMessage::controllerEvent (1, 2, 127), juce::MidiMessage::controllerEvent (1, 34, 127) },
          [&] { EXPECT_EQ (core.getBreathMsb(), 127); EXPECT_EQ (core.getBreathLsb(), 127); EXPECT_GE (dsp.breathTarget, 16256.0f / 16383.0f); } },
        { "channel pressure is controller 96", [&] { core.setBreathController (96); },
          { juce::MidiMessage::channelPressureChange (1, 80) },
          [&] { EXPECT_EQ (core.getBreathMsb(), 80); } },
        { "controllers from 96 up are ignored", [&] { core.setBreathController (100); },
          { juce::MidiMessage::controllerEvent (1, 100, 50) },
          [&] { EXPECT_EQ (core.getBreathMsb(), 80); } },
        { "poly pressure and system messages are ignored", [&] { core.setBreathController (2); },
          { juce::MidiMessage::aftertouchChange (1, 64, 30), juce::MidiMessage::midiStart() },
          [&] { EXPECT_EQ (dsp.heldKeyCount, 0); EXPECT_EQ (core.getBreathMsb(), 80); } },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);

        if (step.setUp != nullptr)
            step.setUp();

        processOnce (processor, step.messages);
        step.check();
    }
}

TEST (AudioBlock, HostChangesReachTheCore)
{
    ProcessorHarness harness ({ true, true, false });
    auto& p = *harness;

    // Gate close smoothing time, 0.1..1000 ms.
    p.getParameters()[142]->setValueNotifyingHost (0.5f);
    EXPECT_NEAR (p.getCore().getParameterValue (142), 500.05f, 1e-3f);

    // Integer rows snap to whole numbers: 0.51 of -36..36 is 0.72, which rounds to 1.
    p.getParameters()[1]->setValueNotifyingHost (0.51f);
    EXPECT_EQ (p.getCore().getParameterValue (1), 1.0f);
    EXPECT_EQ (p.getHostParameterValue (1), 1.0f);

}

TEST (AudioBlock, ProgramChangeIsSelectedOnTheMessageThreadUnlessFiltered)
{
    ProcessorHarness harness;
    auto& processor = *harness;
    ASSERT_FALSE (processor.getMidiProgramChangeFilter()) << "the stand-alone starts unfiltered";

    struct Listener : VeltAudioProcessor::Listener
    {
        void currentProgramChanged (int index) override
        {
            onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
            selected.add (index);
        }
        juce::Array<int> selected;
        bool onMessageThread = true;
    } listener;
    processor.addProcessorListener (&listener);

    // The block runs on an audio thread of its own; the selection waits for the message loop.
    std::thread audio ([&] { processOnce (processor, { juce::MidiMessage::programChange (1, 5) }); });
    audio.join();
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    EXPECT_TRUE (velt::test::pumpUntil ([&] { return processor.getCurrentProgram() == 5; }));
    EXPECT_EQ (listener.selected, juce::Array<int> ({ 5 }));
    EXPECT_TRUE (listener.onMessageThread);

    processor.setMidiProgramChangeFilter (true);
    processOnce (processor, { juce::MidiMessage::programChange (1, 9) });
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (processor.getCurrentProgram(), 5);
    EXPECT_EQ (listener.selected.size(), 1);

    processor.removeProcessorListener (&listener);
}

TEST (AudioBlock, OtherWrappersFilterProgramChanges)
{
    ProcessorHarness harness ({ false, true, false });
    EXPECT_TRUE (harness->getMidiProgramChangeFilter());
}

TEST (AudioBlock, GlobalBypassKeepsTheStoredBypass)
{
    ProcessorHarness harness;
    auto& processor = *harness;
    const auto stored = processor.getEffect (2).getParameter (0);

    processor.setFxBypass (2, true);
    BlockRenderer::render (processor, 2, 2048, 512, noteWithBreath (60));
    EXPECT_EQ (processor.getEffect (2).getParameter (0), stored);
    EXPECT_TRUE (processor.getFxBypass (2));
}

TEST (AudioBlock, AudioThreadDoesNotAllocate)
{
    ProcessorHarness harness;
    auto& processor = *harness;

    struct Tap : VeltAudioProcessor::Listener
    {
        void audioBlockProcessed (const juce::AudioBuffer<float>& buffer) override { samples += buffer.getNumSamples(); }
        int samples = 0;
    } tap;
    processor.addProcessorListener (&tap);

    for (const auto channels : { 2, 1 })
    {
        SCOPED_TRACE (channels);
        processor.setPlayConfigDetails (channels, channels, 44100.0, 4096);
        processor.prepareToPlay (44100.0, 4096);

        juce::AudioBuffer<float> block (channels, 4096);
        block.clear();
        auto midi = noteWithBreath (62, 100);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 200);
        midi.addEvent (juce::MidiMessage::channelPressureChange (1, 40), 300);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 400);
        midi.addEvent (juce::MidiMessage::programChange (1, 3), 2500);
        midi.addEvent (juce::MidiMessage::noteOff (1, 62), 3900);
        midi.ensureSize (midi.data.size());

        VELT_EXPECT_NO_ALLOCATION (processor.processBlock (block, midi));
        EXPECT_TRUE (BlockRenderer::isFiniteAndWithinUnit (block));
    }

    EXPECT_EQ (tap.samples, 2 * 4096);
    processor.removeProcessorListener (&tap);
}
}
