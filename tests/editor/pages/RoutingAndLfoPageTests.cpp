// What the ROUTING and LFO pages add to their tables: the routing picture following the
// connection and keeping its own mouse events, the LFO knobs swapped by tempo sync at the
// next tick, the beat knob's texts, and the activity LEDs fed by the processor's render.

#include "editor/pages/IphoneEditorFrames.h"
#include "editor/pages/IphoneFilterEditors.h"
#include "editor/pages/IphoneLfoEditor.h"
#include "editor/services/VeltLookAndFeel.h"
#include "editor/shell/VeltLed.h"
#include "engine/VeltCore.h"
#include "orvojuce/widgets/OrvoLed.h"
#include "tests/editor/pages/PageFixture.h"

namespace
{
using velt::test::centreOf;
using velt::test::ParameterProbe;
using velt::test::Snapshot;
using Row = IphoneLfoEditor::Row;

constexpr int routingBox = 1, routingPicture = 2, routingTitle = 0;

class RoutingAndLfoPages : public velt::test::PageFixture
{
};

TEST_F (RoutingAndLfoPages, TheRoutingBoxAndPictureFollowTheConnection)
{
    IphoneRoutingEditor page (*processor, nullptr);
    auto* box = page.getControlAs<juce::ComboBox> (routingBox);
    auto* picture = page.getControlAs<orvojuce::OrvoLed> (routingPicture);
    ASSERT_NE (picture, nullptr);
    EXPECT_EQ (picture->numFrames, 3);

    const char* connections[] = { "Serial", "Parallel 1", "Parallel 2" };
    juce::Image pictures[3];

    for (int value : { 2, 0, 1 })
    {
        SCOPED_TRACE (connections[value]);
        loadProgramWith ({ { "FilterConnection", connections[value] } });
        velt::test::pumpFor();
        EXPECT_EQ (box->getSelectedId(), value + 1);
        EXPECT_EQ (box->getText(), connections[value]);
        EXPECT_EQ (picture->getFrameIndex(), value);

        const auto shot = Snapshot::of (page);
        shot.save ("routing-" + juce::String (value));
        pictures[value] = shot.getImage().getClippedImage (picture->getBounds());
    }

    // Each connection draws its own frame.
    const auto differ = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return true;

        return false;
    };

    EXPECT_TRUE (differ (pictures[0], pictures[1]));
    EXPECT_TRUE (differ (pictures[1], pictures[2]));
    EXPECT_TRUE (differ (pictures[0], pictures[2]));

    // The box changes the connection; the picture follows at the refresh.
    box->setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (plainValue (46), 2.0f);
    velt::test::pumpFor();
    EXPECT_EQ (picture->getFrameIndex(), 2);
}

TEST_F (RoutingAndLfoPages, ADragOnTheRoutingPictureTurnsNoPageAndOneOnTheTitleDoes)
{
    IphoneFilterEditorFrame frame (*processor);
    velt::test::putOnDesktop (frame);
    velt::test::MouseDriver mouse (frame);
    frame.showPage (3, false);
    auto* routing = frame.getPage (3);
    ASSERT_NE (dynamic_cast<IphoneRoutingEditor*> (routing), nullptr);
    ParameterProbe probe (*processor);

    const auto fromPicture = centreOf (*routing->getControl (routingPicture));
    mouse.flick (fromPicture, fromPicture.translated (-250.0f, 0.0f), 1000, 200);
    mouse.flick (fromPicture.translated (-100.0f, 0.0f), fromPicture.translated (150.0f, 0.0f), 2000, 200);
    velt::test::pumpFor (300);
    EXPECT_EQ (frame.getCurrentIndex(), 3);
    EXPECT_EQ (routing->getPosition(), juce::Point<int>());
    EXPECT_TRUE (probe.getWrittenIndices().isEmpty()) << "the picture changes nothing";

    const auto fromTitle = centreOf (*routing->getControl (routingTitle));
    mouse.flick (fromTitle, fromTitle.translated (250.0f, 0.0f), 3000, 200);
    EXPECT_TRUE (velt::test::pumpUntil ([&frame] { return frame.getCurrentIndex() == 2; }, 3000));
}

//==============================================================================
bool shows (const IphoneLfoEditor& page, Row row)
{
    return page.getControl (row)->isVisible();
}

/** Rate knob shown and beat knob hidden, per LFO. */
void expectRateKnobs (const IphoneLfoEditor& page, bool lfo1Rate, bool lfo2Rate)
{
    EXPECT_EQ (shows (page, Row::lfo1RateKnob), lfo1Rate);
    EXPECT_EQ (shows (page, Row::lfo1BeatKnob), ! lfo1Rate);
    EXPECT_EQ (shows (page, Row::lfo2RateKnob), lfo2Rate);
    EXPECT_EQ (shows (page, Row::lfo2BeatKnob), ! lfo2Rate);
}

TEST_F (RoutingAndLfoPages, ALoadTurningTempoSyncOnSwapsThatLfosKnobsAtTheNextTick)
{
    loadProgramWith ({ { "Lfo1BPMSync", "Off" }, { "Lfo2BpmSync", "Off" } });
    IphoneLfoEditor page (*processor, nullptr);
    expectRateKnobs (page, true, true);

    loadProgramWith ({ { "Lfo1BPMSync", "On" } });
    expectRateKnobs (page, true, true);   // not at once
    page.timerCallback();
    expectRateKnobs (page, false, true);

    // Another bound parameter applies the layout again, to the same effect.
    loadProgramWith ({ { "Lfo2Speed", "3.0" } });
    page.timerCallback();
    expectRateKnobs (page, false, true);

    loadProgramWith ({ { "Lfo1BPMSync", "Off" } });
    expectRateKnobs (page, false, true);
    page.timerCallback();
    expectRateKnobs (page, true, true);

    // Built with sync on, the page starts with the beat knob.
    loadProgramWith ({ { "Lfo2BpmSync", "On" } });
    IphoneLfoEditor synced (*processor, nullptr);
    expectRateKnobs (synced, true, false);
}

TEST_F (RoutingAndLfoPages, TheBpmToggleSwapsTheKnobsOfItsOwnLfo)
{
    loadProgramWith ({ { "Lfo1BPMSync", "Off" }, { "Lfo2BpmSync", "Off" } });
    IphoneLfoEditor page (*processor, nullptr);
    velt::test::putOnDesktop (page);
    velt::test::MouseDriver mouse (page);
    velt::test::pumpFor();

    mouse.click (centreOf (*page.getControl (Row::lfo2BpmSyncToggle)), 1000);
    EXPECT_EQ (plainValue (82), 1.0f);
    page.timerCallback();
    expectRateKnobs (page, true, false);

    mouse.click (centreOf (*page.getControl (Row::lfo1BpmSyncToggle)), 2000);
    EXPECT_EQ (plainValue (78), 1.0f);
    page.timerCallback();
    expectRateKnobs (page, false, false);

    mouse.click (centreOf (*page.getControl (Row::lfo2BpmSyncToggle)), 3000);
    EXPECT_EQ (plainValue (82), 0.0f);
    page.timerCallback();
    expectRateKnobs (page, false, true);

    const auto shot = Snapshot::of (page);
    shot.save ("lfo-bpm-1");
}

TEST_F (RoutingAndLfoPages, TheBeatKnobNamesTheDivisionAndSendsItsIndex)
{
    IphoneLfoEditor page (*processor, nullptr);

    for (auto [row, parameter] : { std::pair { Row::lfo1BeatKnob, 138 }, std::pair { Row::lfo2BeatKnob, 139 } })
    {
        SCOPED_TRACE (parameter);
        auto* knob = page.getControlAs<juce::Slider> (row);
        auto* look = dynamic_cast<VeltLookAndFeelBpm*> (&knob->getLookAndFeel());
        ASSERT_NE (look, nullptr);
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor->getParameters()[parameter]);
        ASSERT_NE (choice, nullptr);

        for (auto [index, name] : { std::pair { 0, "4/1" }, std::pair { 8, "1/4" }, std::pair { 22, "1/128" } })
        {
            knob->setValue (index, juce::sendNotificationSync);
            EXPECT_EQ (look->getSliderValueText (*knob), name);
            EXPECT_EQ (choice->getIndex(), index);
            EXPECT_EQ (choice->getCurrentChoiceName(), name);
        }
    }
}

//==============================================================================
/** A processor whose wave tables are there and whose playback is prepared, so that
    processBlock renders. */
class PlayingLfoPage : public ::testing::Test
{
protected:
    void setParameter (int index, float plain)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor->getParameters()[index]);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    velt::test::ProcessorHarness processor { { true, true, true } };
};

TEST_F (PlayingLfoPage, TheLedsStartDarkFollowASlowSquareAndKeepTheirLevelWhileNothingRenders)
{
    ASSERT_FALSE (processor->isLoadingWaveTables());
    IphoneLfoEditor page (*processor, nullptr);
    auto* led1 = page.getControlAs<VeltLed> (Row::lfo1Led);
    auto* led2 = page.getControlAs<VeltLed> (Row::lfo2Led);
    EXPECT_EQ (led1->getLitColour(), juce::Colour (0xFFFF0000));

    page.timerCallback();
    EXPECT_EQ (led1->getValue(), 0.0f) << "dark until the core renders";
    EXPECT_EQ (led2->getValue(), 0.0f);

    // LFO 1 a 0.81 Hz square, free running: a half period of 30.9 ticks of 20 ms at 44.1 kHz,
    // so its edges fall inside ticks.
    setParameter (76, 2.0f);
    setParameter (78, 0.0f);
    setParameter (79, 0.9f);
    constexpr int tick = 882;
    velt::test::BlockRenderer::render (*processor, 2, tick, 441);
    page.timerCallback();

    const auto& dsp = processor->getCore().getDspState();
    ASSERT_NEAR (dsp.lfoIncrement[0], 0.81f / 44100.0f, 1.0e-9f);
    bool wasLit = false, wasDark = false, wasBetween = false;

    for (int t = 0; t < 130; ++t)
    {
        // The tick's mean, from the phase the LFO starts it with.
        double phase = dsp.lfoPhase[0];
        int high = 0;

        for (int s = 0; s < tick; ++s, phase += dsp.lfoIncrement[0])
            high += std::fmod (phase, 1.0) < 0.5 ? 1 : 0;

        velt::test::BlockRenderer::render (*processor, 2, tick, 441);
        page.timerCallback();
        EXPECT_NEAR (led1->getValue(), (float) high / tick, 3.0f / tick) << "tick " << t;
        wasLit = wasLit || led1->getValue() == 1.0f;
        wasDark = wasDark || led1->getValue() == 0.0f;
        wasBetween = wasBetween || (led1->getValue() > 0.1f && led1->getValue() < 0.9f);
    }

    EXPECT_TRUE (wasLit && wasDark && wasBetween);

    // Nothing rendered since: the levels stay.
    const auto level1 = led1->getValue(), level2 = led2->getValue();
    EXPECT_GT (level2, 0.0f) << "the second LFO runs too";
    page.timerCallback();
    page.timerCallback();
    EXPECT_EQ (led1->getValue(), level1);
    EXPECT_EQ (led2->getValue(), level2);
}
}
