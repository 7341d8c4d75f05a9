// The harness pieces that the view tests lean on: mouse events arrive at the times given,
// and the parameter probe sees what a control does to a host parameter.

#include "tests/support/gui/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
struct RecordingComponent : juce::Component
{
    struct Event
    {
        char kind;
        juce::int64 timeMs;
        juce::Point<float> position;
    };

    void mouseDown (const juce::MouseEvent& e) override { add ('d', e); }
    void mouseDrag (const juce::MouseEvent& e) override { add ('m', e); }
    void mouseUp (const juce::MouseEvent& e) override { add ('u', e); }

    void add (char kind, const juce::MouseEvent& e)
    {
        events.push_back ({ kind, e.eventTime.toMilliseconds(), e.position });
    }

    std::vector<Event> events;
};

TEST (GuiHarness, MouseEventsArriveAtTheGivenTimesAndPlaces)
{
    velt::test::GuiSession session;
    RecordingComponent target;
    target.setBounds (0, 0, 600, 200);
    target.addToDesktop (0);
    target.setVisible (true);

    const juce::int64 start = 1000000;
    velt::test::MouseDriver (target).flick ({ 500.0f, 100.0f }, { 200.0f, 100.0f }, start, 150, 3);

    const std::vector<std::tuple<char, juce::int64, float>> expected = {
        { 'd', start, 500.0f }, { 'm', start + 50, 400.0f }, { 'm', start + 100, 300.0f },
        { 'm', start + 150, 200.0f }, { 'u', start + 150, 200.0f },
    };

    ASSERT_EQ (target.events.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& [kind, time, x] = expected[i];
        EXPECT_EQ (target.events[i].kind, kind);
        EXPECT_EQ (target.events[i].timeMs, time);
        EXPECT_FLOAT_EQ (target.events[i].position.x, x);
        EXPECT_FLOAT_EQ (target.events[i].position.y, 100.0f);
    }
}

TEST (GuiHarness, ParameterProbeCountsGesturesAndWritesPerHostIndex)
{
    velt::test::ProcessorHarness processor ({ true, true, false });
    velt::test::ParameterProbe probe (*processor);
    auto* cutoff = processor->getParameters()[37];

    cutoff->beginChangeGesture();
    cutoff->setValueNotifyingHost (0.25f);
    cutoff->setValueNotifyingHost (0.75f);
    cutoff->endChangeGesture();
    processor->setHostParameterValue (222, 1.0f);

    EXPECT_EQ (probe.getGestureStarts (37), 1);
    EXPECT_EQ (probe.getGestureEnds (37), 1);
    EXPECT_EQ (probe.getWrites (37), 2);
    EXPECT_FLOAT_EQ (probe.getLastValue (37), 0.75f);
    EXPECT_EQ (probe.getGestureStarts (222), 0);
    EXPECT_EQ (probe.getWrittenIndices(), juce::Array<int> ({ 37, 222 }));
}
}

TEST (GuiHarness, HeldLoadingRunsUntilReleased)
{
    velt::test::ProcessorHarness::Options options;
    options.holdLoading = true;
    velt::test::ProcessorHarness processor (options);

    velt::test::pumpFor (300);
    EXPECT_TRUE (processor->isLoadingWaveTables());

    EXPECT_TRUE (processor.releaseLoading());
    EXPECT_FALSE (processor->isLoadingWaveTables());

    // Built again in the same home, the processor reads the cache at once.
    processor.recreate();
    EXPECT_TRUE (processor.waitForTables());
}
