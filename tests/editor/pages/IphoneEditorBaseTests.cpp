// The page base on a small page of its own over the real processor: bindings both ways, the
// coalesced refresh without echo, the choice refill, indices that name no parameter, and the
// flick reports with hand-made event times.

#include "editor/pages/IphoneSectionPage.h"
#include "editor/services/VeltResources.h"
#include "orvojuce/widgets/OrvoLed.h"
#include "tests/editor/pages/PageFixture.h"

#include <functional>

namespace
{
using velt::test::centreOf;
using velt::test::FlickRecorder;
using velt::test::ParameterProbe;

constexpr int filter1Type = 36;      // choice of four
constexpr int filter1Frequency = 37; // continuous 0..10
constexpr int osc1Sync = 0;          // on/off
constexpr int connection = 46;       // choice of three

// Rows of the test page's table.
enum Row
{
    knobTenths,    // 0..10, step 0.1, on 37
    knobWider,     // -5..20, on 37
    typeBox,       // on 36, placeholders X and Y
    syncToggle,    // on 0
    routingStrip,  // three frames, on 46
    plainBox,      // on 37, which has no choices
    missingKnob,   // on 999
    missingBox,    // on 999, placeholder X
    label
};

PageLayout testPageLayout()
{
    using namespace PageControls;

    PageLayout layout { LabelStyle::styled };
    layout.add (knob (filter1Frequency, fixed (20, 80, 56, 56), { 0.0, 10.0, 0.1 }, 0xFF005FFF))
          .add (knob (filter1Frequency, fixed (100, 80, 56, 56), { -5.0, 20.0, 0.1 }, 0xFF005FFF))
          .add (choiceBox (filter1Type, fixed (180, 48, 88, 24), juce::Justification::centredLeft, { "X", "Y" }))
          .add (toggle ("SYNC", osc1Sync, fixed (280, 8, 80, 24)))
          .add (filmStrip (VeltResources::routingPicture, VeltResources::routingPictureFrames, connection,
                           fixed (380, 16, 176, 56)))
          .add (choiceBox (filter1Frequency, fixed (180, 96, 88, 24), juce::Justification::centred, { "X", "Y" }))
          .add (knob (999, fixed (300, 80, 56, 56), { 0.0, 10.0, 0.1 }, 0xFFFF0000))
          .add (choiceBox (999, fixed (380, 96, 88, 24), juce::Justification::centred, { "X" }))
          .add (caption ("CAPTION", fixed (8, 8, 120, 24)));
    return layout;
}

bool isListener (VeltAudioProcessor& processor, const VeltAudioProcessor::Listener* candidate)
{
    auto found = false;
    processor.callListeners ([&] (VeltAudioProcessor::Listener& l) { found = found || &l == candidate; });
    return found;
}

/** The test page, built the long way so that it can bind -1 and look at itself on the way. */
struct TestPage : IphoneSectionPage
{
    TestPage (VeltAudioProcessor& p, FlickListener* listener) : IphoneSectionPage (p, listener)
    {
        addControls (testPageLayout());
        addAndMakeVisible (unboundKnob);
        unboundKnob.setRange (0.0, 10.0, 0.1);
        unboundKnob.setBounds (460, 80, 56, 56);
        bindParameter (-1, &unboundKnob);
        setSize (pageWidth, pageHeight);
        listeningBeforeInitialise = isListener (p, &getProcessorListener());
        initialise();
    }

    juce::Slider unboundKnob;
    bool listeningBeforeInitialise = true;
};

class PageBase : public velt::test::PageFixture
{
};

TEST_F (PageBase, ControlsSendThroughTheParameterRangeAndIndicesThatNameNothingAreSkipped)
{
    TestPage page (*processor, nullptr);
    ParameterProbe probe (*processor);

    struct Case
    {
        const char* what;
        Row row;
        std::function<void (juce::Component&)> edit;
        int index;
        float sentPlain;
    };

    const Case cases[] = {
        { "knob 0..10 step 0.1 set to 3.14", knobTenths,
          [] (auto& c) { dynamic_cast<juce::Slider&> (c).setValue (3.14, juce::sendNotificationSync); }, filter1Frequency, 3.1f },
        { "knob -5..20 set to 15, clamped by the parameter", knobWider,
          [] (auto& c) { dynamic_cast<juce::Slider&> (c).setValue (15.0, juce::sendNotificationSync); }, filter1Frequency, 10.0f },
        { "box position 2", typeBox,
          [] (auto& c) { dynamic_cast<juce::ComboBox&> (c).setSelectedItemIndex (2, juce::sendNotificationSync); }, filter1Type, 2.0f },
        { "toggle on", syncToggle,
          [] (auto& c) { dynamic_cast<juce::Button&> (c).setToggleState (true, juce::sendNotificationSync); }, osc1Sync, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        probe.reset();
        c.edit (*page.getControl (c.row));
        EXPECT_EQ (probe.getWrittenIndices(), juce::Array<int> { c.index });
        EXPECT_EQ (probe.getWrites (c.index), 1);
        EXPECT_NEAR (probe.getLastValue (c.index), normalised (c.index, c.sentPlain), 1.0e-6f);
        EXPECT_NEAR (plainValue (c.index), c.sentPlain, 1.0e-5f);

        // The refresh shows the parameter's value and sends nothing back.
        probe.reset();
        velt::test::pumpFor();
        EXPECT_TRUE (probe.getWrittenIndices().isEmpty());
    }

    EXPECT_EQ (page.getControlAs<juce::Slider> (knobWider)->getValue(), 10.0);
    EXPECT_EQ (page.getControlAs<juce::ComboBox> (typeBox)->getSelectedItemIndex(), 2);

    // -1 and 999: nothing sent, nothing refreshed, placeholders kept.
    probe.reset();
    page.unboundKnob.setValue (7.0, juce::sendNotificationSync);
    page.getControlAs<juce::Slider> (missingKnob)->setValue (4.0, juce::sendNotificationSync);
    page.getControlAs<juce::ComboBox> (missingBox)->setSelectedItemIndex (0, juce::sendNotificationSync);
    page.refreshAllControls();
    velt::test::pumpFor();
    EXPECT_TRUE (probe.getWrittenIndices().isEmpty());
    EXPECT_EQ (page.unboundKnob.getValue(), 7.0);
    EXPECT_EQ (page.getControlAs<juce::Slider> (missingKnob)->getValue(), 4.0);
    EXPECT_EQ (page.getControlAs<juce::ComboBox> (missingBox)->getItemText (0), "X");
    EXPECT_EQ (page.getBoundParameterIndex (&page.unboundKnob), -1);
    EXPECT_EQ (page.getBoundParameterIndex (page.getControl (missingKnob)), 999);
    EXPECT_EQ (page.getBoundParameterIndex (page.getControl (label)), -1);

    // A box change with nothing selected sends nothing.
    auto* box = page.getControlAs<juce::ComboBox> (typeBox);
    box->setSelectedId (0, juce::dontSendNotification);
    page.comboBoxChanged (box);
    EXPECT_TRUE (probe.getWrittenIndices().isEmpty());
}

TEST_F (PageBase, AProgramLoadShowsEveryValueAfterOnePumpWithoutWritingBack)
{
    TestPage page (*processor, nullptr);

    // The refill: the choice parameter's names with ids from 1; the other boxes keep theirs.
    const auto* type = page.getControlAs<juce::ComboBox> (typeBox);
    ASSERT_EQ (type->getNumItems(), 4);

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (type->getItemId (i), i + 1);

    EXPECT_EQ (type->getItemText (0), "LPF24");
    EXPECT_EQ (type->getItemText (3), "BPF12");

    for (auto row : { plainBox, missingBox })
        EXPECT_EQ (page.getControlAs<juce::ComboBox> (row)->getItemText (0), "X");

    EXPECT_FALSE (page.listeningBeforeInitialise);
    EXPECT_TRUE (isListener (*processor, &page.getProcessorListener()));

    ParameterProbe probe (*processor);
    loadProgramWith ({ { "Filter1Frequency", "6.40" }, { "Filter1Type", "BPF12" }, { "Osc1Sync", "On" }, { "FilterConnection", "Parallel 2" } });
    ASSERT_FALSE (probe.getWrittenIndices().isEmpty());
    probe.reset();
    velt::test::pumpFor();

    EXPECT_TRUE (probe.getWrittenIndices().isEmpty());
    EXPECT_NEAR (page.getControlAs<juce::Slider> (knobTenths)->getValue(), 6.4, 1.0e-6);
    EXPECT_NEAR (page.getControlAs<juce::Slider> (knobWider)->getValue(), 6.4, 1.0e-6);
    EXPECT_EQ (type->getSelectedItemIndex(), 3);
    EXPECT_TRUE (page.getControlAs<juce::Button> (syncToggle)->getToggleState());
    EXPECT_EQ (page.getControlAs<orvojuce::OrvoLed> (routingStrip)->getFrameIndex(), 2);
    // 6.4 is past the two placeholders of the box on the continuous parameter.
    EXPECT_EQ (page.getControlAs<juce::ComboBox> (plainBox)->getSelectedId(), 0);

    // The picture shows one frame per connection.
    const char* connections[] = { "Serial", "Parallel 1", "Parallel 2" };

    for (int value = 0; value < 3; ++value)
    {
        loadProgramWith ({ { "FilterConnection", connections[value] } });
        velt::test::pumpFor();
        EXPECT_EQ (page.getControlAs<orvojuce::OrvoLed> (routingStrip)->getFrameIndex(), value);
    }

    loadProgramWith ({ { "Filter1Frequency", "1.00" } });
    velt::test::pumpFor();
    EXPECT_EQ (page.getControlAs<juce::ComboBox> (plainBox)->getSelectedItemIndex(), 1);
}

TEST_F (PageBase, FlickVelocityComesFromTheNewestSamplesOfTheDragOnly)
{
    FlickRecorder recorder;
    TestPage page (*processor, &recorder);
    velt::test::putOnDesktop (page);
    velt::test::MouseDriver mouse (page);

    // Points of one drag on the page's background: press first, release last.
    struct Sample
    {
        float x;
        juce::int64 timeMs;
    };

    const auto drag = [&] (const std::vector<Sample>& samples)
    {
        mouse.press ({ samples.front().x, 140.0f }, samples.front().timeMs);

        for (size_t i = 1; i + 1 < samples.size(); ++i)
            mouse.drag ({ samples[i].x, 140.0f }, samples[i].timeMs);

        mouse.release ({ samples.back().x, 140.0f }, samples.back().timeMs);
    };

    std::vector<Sample> slow, many, still, long300;

    for (int i = 0; i <= 10; ++i)
        slow.push_back ({ 100.0f + (float) i, 50 * i });

    // 40 samples 2 ms apart: 8 of 10 pixels, then the newest 32 of 1 pixel.
    many.push_back ({ 100.0f, 0 });

    for (int i = 1; i <= 40; ++i)
        many.push_back ({ many.back().x + (i <= 8 ? 10.0f : 1.0f), 2 * i });

    still = { { 200.0f, 0 }, { 220.0f, 0 }, { 240.0f, 0 } };

    // 30 ms apart over 300 ms: the newest four (120 ms) move 6 pixels each, the older 20.
    long300.push_back ({ 20.0f, 0 });

    for (int i = 1; i <= 10; ++i)
        long300.push_back ({ long300.back().x + (i <= 6 ? 20.0f : 6.0f), 30 * i });

    struct Case
    {
        const char* what;
        std::vector<Sample> before, samples;
        float velocity;
    };

    const Case cases[] = {
        { "three samples in 30 ms after a slow drag", slow, { { 300.0f, 0 }, { 310.0f, 10 }, { 320.0f, 20 }, { 330.0f, 30 } }, 1.0f },
        { "40 samples use the newest 32", {}, many, 32.0f / 64.0f },
        { "no time elapsed", {}, still, 0.0f },
        { "samples over 300 ms stop at 100 ms or more", {}, long300, 24.0f / 120.0f },
    };

    juce::int64 t = 1000000;

    const auto at = [&t] (std::vector<Sample> samples)
    {
        for (auto& s : samples)
            s.timeMs += t;

        t += 10000;
        return samples;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        if (! c.before.empty())
            drag (at (c.before));

        const auto samples = at (c.samples);
        recorder = {};
        drag (samples);
        EXPECT_EQ (recorder.started, 1);
        EXPECT_EQ (recorder.moves.size(), samples.size() - 2);
        EXPECT_EQ (recorder.ended, 1);
        EXPECT_EQ (recorder.lastDistance, juce::roundToInt (samples.back().x - samples.front().x));
        EXPECT_FLOAT_EQ (recorder.lastVelocity, c.velocity);
    }

    // A press on the page never takes the keyboard focus.
    EXPECT_FALSE (page.hasKeyboardFocus (true));
}

TEST_F (PageBase, DragsFromLabelsReachTheListenerAndDragsFromKnobsDoNot)
{
    FlickRecorder recorder;
    TestPage withListener (*processor, &recorder);
    TestPage withoutListener (*processor, nullptr);
    ParameterProbe probe (*processor);

    struct Case
    {
        const char* what;
        TestPage& page;
        Row startRow;
        bool reports;
        int knobGestures;
    };

    const Case cases[] = {
        { "from a caption", withListener, label, true, 0 },
        { "from a knob", withListener, knobTenths, false, 1 },
        { "from a caption, no listener", withoutListener, label, false, 0 },
    };

    // Mid-range, so that the knob moves whichever way it is dragged.
    withListener.getControlAs<juce::Slider> (knobTenths)->setValue (5.0, juce::sendNotificationSync);
    juce::int64 t = 2000000;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        velt::test::putOnDesktop (c.page);
        velt::test::MouseDriver mouse (c.page);
        recorder = {};
        probe.reset();

        const auto from = centreOf (*c.page.getControl (c.startRow));
        mouse.press (from, t);
        mouse.drag (from + juce::Point<float> (0.0f, 20.0f), t + 20);
        mouse.drag (from + juce::Point<float> (-40.0f, 25.0f), t + 40);
        mouse.release (from + juce::Point<float> (-40.0f, 25.0f), t + 60);
        t += 1000;

        EXPECT_EQ (recorder.reports() > 0, c.reports);

        if (c.reports)
        {
            EXPECT_EQ (recorder.lastDistance, -40);
            EXPECT_EQ (recorder.moves, (std::vector<int> { 0, -40 }));
        }

        EXPECT_EQ (probe.getWrites (filter1Frequency) > 0, c.knobGestures > 0);
        EXPECT_EQ (probe.getGestureStarts (filter1Frequency), c.knobGestures);
        EXPECT_EQ (probe.getGestureEnds (filter1Frequency), c.knobGestures);
        // A press on the page itself takes no focus (a knob takes it as sliders do).
        if (c.startRow == label)
        {
            EXPECT_FALSE (c.page.hasKeyboardFocus (true));
        }

        c.page.removeFromDesktop();
    }
}
}
