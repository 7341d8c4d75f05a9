#include "editor/shell/VisualiserView.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/gui/GuiHarness.h"

#include <gtest/gtest.h>

namespace
{
/** Counts the paints its window asks for. */
struct CountingVisualiser : public VisualiserView
{
    CountingVisualiser() : VisualiserView (historyBlocks) {}

    void paint (juce::Graphics& g) override
    {
        ++paints;
        VisualiserView::paint (g);
    }

    static constexpr int historyBlocks = 4;
    int paints = 0;
};

juce::AudioBuffer<float> blockAt (float level)
{
    juce::AudioBuffer<float> block (2, 64);

    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (channel, i, (i % 2 == 0 ? level : -level));

    return block;
}
}

TEST (VisualiserView, RepaintsOnlyWhenAPushedBlockCanChangeItsPicture)
{
    velt::test::GuiSession session;
    CountingVisualiser view;
    view.setBounds (0, 0, 240, 60);
    view.addToDesktop (0);
    view.setVisible (true);
    ASSERT_TRUE (velt::test::pumpUntil ([&] { return view.paints > 0; }));
    velt::test::pumpFor (200);

    // (4 shown columns + 1) x 256 samples of silence leave no sound in the history.
    const auto historyFillingBlocks = (CountingVisualiser::historyBlocks + 1) * view.getSamplesPerBlock() / 64;

    struct Step
    {
        const char* what;
        float level;
        int blocks;
        bool repaints;
    };

    const Step steps[] = {
        { "silence from the start", 0.0f, 10, false },
        { "a block with sound", 0.5f, 1, true },
        { "silence while the sound is still shown", 0.0f, 1, true },
        { "the rest of the history going quiet", 0.0f, historyFillingBlocks, true },
        { "silence once the history is quiet", 0.0f, 10, false },
        { "a level that draws as silence", VisualiserView::silenceLevel * 0.5f, 10, false },
        { "sound again", 0.25f, 1, true },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        const auto block = blockAt (step.level);
        const auto before = view.paints;

        for (int i = 0; i < step.blocks; ++i)
            VELT_EXPECT_NO_ALLOCATION (view.pushBlock (block));

        if (step.repaints)
        {
            EXPECT_TRUE (velt::test::pumpUntil ([&] { return view.paints > before; }));
            velt::test::pumpFor (100);
        }
        else
        {
            velt::test::pumpFor (250);
            EXPECT_EQ (view.paints, before);
        }
    }

    const auto beforeClearing = view.paints;
    view.clearHistory();
    EXPECT_TRUE (velt::test::pumpUntil ([&] { return view.paints > beforeClearing; }));
}
