// The main component base on a view with every slot filled, on a real processor with its
// wave tables: the program display, stepping, octaves, the keyboard playing the engine, the
// meters, knob mode, the live view and the audio tap.

#include "editor/shell/IphoneLiveViewComponent.h"
#include "engine/VeltCore.h"
#include "tests/editor/shell/ProbeView.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/gui/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace
{
using velt::test::BlockRenderer;
using velt::test::ProbeView;
using velt::test::ProcessorHarness;
using velt::test::Snapshot;

constexpr double sampleRate = 44100.0;

juce::AudioBuffer<float> render (VeltAudioProcessor& processor, int numSamples, const juce::MidiBuffer& midi = {})
{
    return BlockRenderer::render (processor, 2, numSamples, 512, midi);
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

TEST (MainComponentBase, ProgramDisplayShowsTheMarkAndTheName)
{
    ProcessorHarness processor ({ true, true, false });
    ProbeView view (*processor);

    // Filled by initialise itself, before any message is handled.
    EXPECT_EQ (view.number.getText(), " 000");
    EXPECT_EQ (view.name.getText(), processor->getProgramName (0));
    EXPECT_EQ (view.version.getText(), juce::String ("ver. ") + JucePlugin_VersionString);

    auto* cutoff = processor->getParameters()[1];
    cutoff->setValueNotifyingHost (cutoff->getValue() > 0.5f ? 0.1f : 0.9f);
    velt::test::pumpFor();
    EXPECT_EQ (view.number.getText(), "*000");

    ASSERT_TRUE (processor->storeCurrentProgram (0));
    processor->callListeners ([] (VeltAudioProcessor::Listener& l) { l.programModifiedChanged (false); });
    velt::test::pumpFor();
    EXPECT_EQ (view.number.getText(), " 000");

    const auto before = view.refreshes;

    for (int i = 0; i < 5; ++i)
        processor->callListeners ([] (VeltAudioProcessor::Listener& l) { l.programLoaded(); });

    velt::test::pumpFor();
    EXPECT_EQ (view.refreshes - before, 1);

    // A typed name renames the program; one typed during a preview gives way to the real one.
    struct Case
    {
        bool previewing;
        const char* typed;
        juce::String shown;
    };

    const auto original = processor->getCurrentProgramName();
    const Case cases[] = { { true, "Typed in preview", original }, { false, "Renamed", "Renamed" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);

        if (c.previewing)
            processor->beginPreview();

        view.name.setText (c.typed, juce::sendNotificationSync);
        velt::test::pumpFor();
        EXPECT_EQ (view.name.getText(), c.shown);
        EXPECT_EQ (processor->getCurrentProgramName(), c.shown);

        if (c.previewing)
            processor->endPreview (true);
    }

    // Rows moved over the current program: the number follows its entry, which says only
    // that the list changed.
    processor->setCurrentProgram (3);
    velt::test::pumpFor();
    juce::SparseSet<int> moved;
    moved.addRange ({ 3, 4 });
    processor->moveBankPrograms (moved, 10);
    velt::test::pumpFor();
    EXPECT_EQ (processor->getCurrentProgram(), 9);
    EXPECT_EQ (view.number.getText(), " 009");
}

TEST (MainComponentBase, HeldStepButtonsRepeatAndStopAtTheEnds)
{
    ProcessorHarness processor ({ true, true, false });
    ProbeView view (*processor);
    view.addToDesktop (0);
    view.setVisible (true);

    auto& repeat = view.getProgramStepRepeat();
    const auto last = processor->getNumPrograms() - 1;
    ASSERT_GT (last, 3);

    struct Case
    {
        const char* what;
        juce::Button& button;
        int start;
        std::vector<int> programs;   // after the press, then after each repeat
    };

    const Case cases[] = {
        { "next from 0", view.next, 0, { 1, 2, 3 } },
        { "next stops at the last", view.next, last - 1, { last, last, last } },
        { "previous stops at 0", view.previous, 1, { 0, 0 } },
    };

    juce::int64 time = 1000000;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor->setCurrentProgram (c.start);

        velt::test::MouseDriver mouse (c.button);
        const auto centre = c.button.getLocalBounds().getCentre().toFloat();
        mouse.press (centre, time);
        EXPECT_EQ (processor->getCurrentProgram(), c.programs[0]);
        EXPECT_EQ (repeat.getNextDelay(), 500);

        for (size_t i = 1; i < c.programs.size(); ++i)
        {
            repeat.tick();
            EXPECT_EQ (processor->getCurrentProgram(), c.programs[i]);
            EXPECT_EQ (repeat.getNextDelay(), 100);
        }

        mouse.release (centre, time += 1000);
        EXPECT_EQ (repeat.getNextDelay(), 0);
        time += 1000;
    }
}

TEST (MainComponentBase, OctaveButtonsMoveTheTwoOctaveWindowWithinMidi)
{
    ProcessorHarness processor ({ true, true, false });

    struct Case
    {
        bool up;
        int clicks;
        int start, end;
    };

    const Case cases[] = {
        { true, 4, 96, 120 }, { true, 5, 96, 120 }, { false, 4, 0, 24 }, { false, 5, 0, 24 }, { true, 0, 48, 72 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.up ? "up " : "down ") + juce::String (c.clicks));
        ProbeView view (*processor);

        for (int i = 0; i < c.clicks; ++i)
            view.buttonClicked (c.up ? &view.up : &view.down);

        EXPECT_EQ (view.keyboard.getRangeStart(), c.start);
        EXPECT_EQ (view.keyboard.getRangeEnd(), c.end);
        EXPECT_FLOAT_EQ (view.keyboard.getKeyWidth(), 552.0f / 15.0f);
    }
}

TEST (MainComponentBase, OnScreenKeysPlayTheEngine)
{
    ProcessorHarness processor;
    auto& core = processor->getCore();
    const auto& dsp = core.getDspState();
    const auto second = (int) sampleRate;

    // The same note through MIDI with the keys' breath, for its pitch.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 2, 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, 1.0f), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 69), second);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 2, 0), second);
    const auto played = render (*processor, 3 * second, midi);
    const auto midiPitch = BlockRenderer::estimateFrequency (played, 0, second / 2, second, sampleRate, 100.0, 2000.0);
    ASSERT_GT (BlockRenderer::rms (played, 0, second / 2, second), 0.01f);
    const auto restLevel = BlockRenderer::rms (played, 0, 3 * second - 4096, 3 * second);

    ProbeView view (*processor);
    auto& keys = view.getKeyboardState();

    keys.noteOn (1, 69, 1.0f);
    EXPECT_EQ (core.getBreathMsb(), 100);
    const auto sounding = render (*processor, second);
    EXPECT_EQ (dsp.currentNote, 69);
    EXPECT_EQ (dsp.heldKeyCount, 1);
    EXPECT_FLOAT_EQ (dsp.velocityTarget, 1.0f);
    EXPECT_NEAR (BlockRenderer::estimateFrequency (sounding, 0, second / 2, second, sampleRate, 100.0, 2000.0), midiPitch,
                 midiPitch * 0.01);

    view.timerCallback();
    EXPECT_FLOAT_EQ (view.breath.getValue(), 100.0f * 128.0f / 16383.0f);

    keys.noteOff (1, 69, 0.0f);
    const auto released = render (*processor, 2 * second);
    EXPECT_EQ (dsp.heldKeyCount, 0);
    EXPECT_EQ (dsp.gateTarget, 0.0f);
    EXPECT_EQ (core.getBreathMsb(), 0);
    EXPECT_LE (BlockRenderer::rms (released, 0, 2 * second - 4096, 2 * second), restLevel + 1.0e-4f);

    // With channel pressure as the breath source the keys send notes only.
    core.setBreathController (96);
    keys.noteOn (1, 64, 1.0f);
    render (*processor, 512);
    EXPECT_EQ (core.getBreathMsb(), 0);
    EXPECT_EQ (dsp.heldKeyCount, 1);
    keys.noteOff (1, 64, 0.0f);
    render (*processor, 512);
    EXPECT_EQ (dsp.heldKeyCount, 0);
    core.setBreathController (2);
}

TEST (MainComponentBase, AKeyHeldWhenTheKeyboardGoesIsReleased)
{
    ProcessorHarness processor;
    auto& core = processor->getCore();
    const auto& dsp = core.getDspState();

    const std::pair<const char*, std::function<void (std::unique_ptr<ProbeView>&)>> endings[] = {
        { "keyboard hidden", [] (std::unique_ptr<ProbeView>& view) { view->toggleKeyboard(); } },
        { "view deleted", [] (std::unique_ptr<ProbeView>& view) { view.reset(); } },
    };

    for (const auto& [what, end] : endings)
    {
        SCOPED_TRACE (what);
        auto view = std::make_unique<ProbeView> (*processor);
        view->addToDesktop (0);
        view->setVisible (true);

        velt::test::MouseDriver mouse (view->keyboard);
        mouse.press ({ 100.0f, 120.0f }, 2000000);
        render (*processor, 512);
        ASSERT_EQ (dsp.heldKeyCount, 1);
        ASSERT_EQ (core.getBreathMsb(), 100);

        end (view);
        render (*processor, 512);
        EXPECT_EQ (dsp.heldKeyCount, 0);
        EXPECT_EQ (core.getBreathMsb(), 0);

        if (view != nullptr)
        {
            EXPECT_FALSE (view->keyboard.isVisible());
            EXPECT_FALSE (view->up.isVisible());
            EXPECT_FALSE (view->down.isVisible());
            mouse.release ({ 100.0f, 120.0f }, 2000100);
            view->toggleKeyboard();
            EXPECT_TRUE (view->keyboard.isVisible() && view->up.isVisible() && view->down.isVisible());
        }
    }
}

TEST (MainComponentBase, MetersFollowTheCoreControllers)
{
    ProcessorHarness processor;
    ProbeView view (*processor);
    auto& core = processor->getCore();

    struct Row
    {
        const char* what;
        std::vector<juce::MidiMessage> messages;
        orvojuce::OrvoLed& meter;
        float value;
    };

    const Row rows[] = {
        { "vibrato at rest", {}, view.vibrato, 0.5f },
        { "bend centre", { juce::MidiMessage::pitchWheel (1, 8192) }, view.bend, 0.5f },
        { "breath full", { juce::MidiMessage::controllerEvent (1, 2, 127), juce::MidiMessage::controllerEvent (1, 34, 127) },
          view.breath, 1.0f },
        { "bend bottom", { juce::MidiMessage::pitchWheel (1, 0) }, view.bend, 0.0f },
        { "vibrato controller", { juce::MidiMessage::controllerEvent (1, core.getVibratoController(), 127) }, view.rawVibrato, 1.0f },
        { "glide controller", { juce::MidiMessage::controllerEvent (1, core.getGlideController(), 127) }, view.glide, 1.0f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        juce::MidiBuffer midi;

        for (const auto& message : row.messages)
            midi.addEvent (message, 0);

        render (*processor, 512, midi);
        view.timerCallback();
        EXPECT_FLOAT_EQ (row.meter.getValue(), row.value);
    }
}

TEST (MainComponentBase, KnobModeSwitchesOnlyTheViewsOwnRotaryKnobs)
{
    ProcessorHarness processor ({ true, true, false });
    ProbeView view (*processor);

    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    juce::Slider fader (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    juce::Component holder;
    juce::Slider nestedKnob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    holder.addAndMakeVisible (nestedKnob);

    for (auto* child : std::initializer_list<juce::Component*> { &knob, &fader, &holder })
        view.addAndMakeVisible (child);

    const std::pair<int, juce::Slider::SliderStyle> modes[] = {
        { 0, juce::Slider::Rotary }, { 1, juce::Slider::RotaryHorizontalVerticalDrag }, { 0, juce::Slider::Rotary },
    };

    for (const auto& [mode, style] : modes)
    {
        SCOPED_TRACE (mode);
        processor->setKnobMode (mode);
        EXPECT_EQ (knob.getSliderStyle(), style);
        EXPECT_EQ (fader.getSliderStyle(), juce::Slider::LinearHorizontal);
        EXPECT_EQ (nestedKnob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    }
}

TEST (MainComponentBase, LiveViewRestsTheMetersAndTheAudioTap)
{
    ProcessorHarness processor;
    ProbeView view (*processor);

    juce::AudioVisualiserComponent flat (2);
    flat.setBufferSize (MainComponentBase::visualiserBufferSize);
    flat.setBounds (view.visualiser.getBounds());
    const auto flatImage = Snapshot::of (flat).getImage();

    render (*processor, 44100, velt::test::noteWithBreath (60));
    const auto playing = Snapshot::of (view.visualiser);
    ASSERT_FALSE (sameImage (playing.getImage(), flatImage));
    view.timerCallback();
    const auto fullBreath = 127.0f * 128.0f / 16383.0f;
    ASSERT_FLOAT_EQ (view.breath.getValue(), fullBreath);

    view.buttonClicked (&view.live);
    ASSERT_TRUE (view.isLiveViewShown());
    auto* top = view.getChildComponent (view.getNumChildComponents() - 1);
    ASSERT_NE (dynamic_cast<IphoneLiveViewComponent*> (top), nullptr);
    EXPECT_EQ (top->getBounds(), juce::Rectangle<int> (0, 0, 568, 320));

    juce::MidiBuffer lower;
    lower.addEvent (juce::MidiMessage::controllerEvent (1, 2, 20), 0);
    render (*processor, 44100, lower);
    view.timerCallback();
    EXPECT_FLOAT_EQ (view.breath.getValue(), fullBreath);
    EXPECT_TRUE (sameImage (Snapshot::of (view.visualiser).getImage(), playing.getImage()));

    view.showLiveView (false);
    EXPECT_FALSE (view.isLiveViewShown());
    EXPECT_TRUE (sameImage (Snapshot::of (view.visualiser).getImage(), flatImage));
    view.timerCallback();
    EXPECT_FLOAT_EQ (view.breath.getValue(), 20.0f * 128.0f / 16383.0f);

    for (auto* child : view.getChildren())
        EXPECT_EQ (dynamic_cast<IphoneLiveViewComponent*> (child), nullptr);
}

TEST (MainComponentBase, AudioTapIsSafeWhileAViewGoesAndAllocatesNothing)
{
    ProcessorHarness processor;

    {
        ProbeView view (*processor);
        juce::AudioBuffer<float> block (2, 512);
        auto midi = velt::test::noteWithBreath (62);
        midi.ensureSize (midi.data.size());
        VELT_EXPECT_NO_ALLOCATION (processor->processBlock (block, midi));
    }

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        auto view = std::make_unique<ProbeView> (*processor);
        std::atomic<bool> running { true };
        std::atomic<int> blocks { 0 };

        std::thread audio ([&]
                           {
                               juce::AudioBuffer<float> block (2, 128);
                               juce::MidiBuffer midi;

                               while (running.load())
                               {
                                   block.clear();
                                   processor->processBlock (block, midi);
                                   ++blocks;
                               }
                           });

        while (blocks.load() < 20)
            std::this_thread::yield();

        view.reset();
        const auto after = blocks.load();

        while (blocks.load() < after + 20)
            std::this_thread::yield();

        running = false;
        audio.join();
    }
}
}
