#include "editor/shell/VisualiserView.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/gui/GuiHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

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

/** A block of a sine at the given frequency in cycles per block, starting at phase. */
juce::AudioBuffer<float> sineBlock (int numSamples, float cyclesPerBlock, float phase)
{
    juce::AudioBuffer<float> block (2, numSamples);

    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        for (int i = 0; i < numSamples; ++i)
            block.setSample (channel, i, 0.8f * std::sin (phase + juce::MathConstants<float>::twoPi * cyclesPerBlock * (float) i / (float) numSamples));

    return block;
}

/** Pumps the message loop until the view has gone 300 ms without a paint. */
void waitForPaintsToSettle (const CountingVisualiser& view)
{
    for (int quietChecks = 0; quietChecks < 50; ++quietChecks)
    {
        const auto before = view.paints;
        velt::test::pumpFor (300);

        if (view.paints == before)
            return;
    }
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int differing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++differing;

    return differing;
}
}

TEST (VisualiserView, DrawsTheSamePictureAsJucesVisualiserForTheSameSamples)
{
    velt::test::GuiSession session;
    VisualiserView view (128);
    juce::AudioVisualiserComponent reference (1);
    reference.setBufferSize (128);

    for (auto* component : { (juce::Component*) &view, (juce::Component*) &reference })
        component->setBounds (0, 0, 456, 64);

    // Blocks of odd sizes, so columns straddle them.
    for (int i = 0; i < 300; ++i)
    {
        const auto block = sineBlock (64 + (i % 5) * 37, 0.37f + 0.01f * (float) (i % 7), 0.3f * (float) i);
        view.pushBlock (block);
        reference.pushBuffer (block);
    }

    const auto shot = velt::test::Snapshot::of (view);
    shot.save();
    EXPECT_EQ (differingPixels (shot.getImage(), velt::test::Snapshot::of (reference).getImage()), 0);
    int lit = 0;

    for (int x = 0; x < 456; ++x)
        lit += shot.at (x, 32) == juce::Colour (juce::Colours::white) ? 1 : 0;

    EXPECT_GT (lit, 100) << "the waveform crosses the middle row";

    view.clearHistory();
    reference.clear();
    EXPECT_EQ (differingPixels (velt::test::Snapshot::of (view).getImage(), velt::test::Snapshot::of (reference).getImage()), 0);
}

TEST (VisualiserView, PaintsWhileAnAudioThreadPushes)
{
    velt::test::GuiSession session;
    VisualiserView view (128);
    view.setBounds (0, 0, 456, 64);
    std::atomic<bool> stop { false };
    std::atomic<int> pushed { 0 };

    std::thread audio ([&]
    {
        const auto block = sineBlock (64, 0.5f, 0.0f);

        while (! stop.load())
        {
            view.pushBlock (block);
            ++pushed;
        }
    });

    // Paints go on until the pushes have filled the whole history twice over.
    juce::Image last;

    for (int i = 0; i < 20 || pushed.load() < 1024; ++i)
        last = velt::test::Snapshot::of (view).getImage();

    stop = true;
    audio.join();
    EXPECT_NE (last.getPixelAt (228, 8), juce::Colour (juce::Colours::black)) << "the waveform reaches up";
}

TEST (VisualiserView, RepaintsOnlyWhenAPushedBlockCanChangeItsPicture)
{
    velt::test::GuiSession session;
    CountingVisualiser view;
    view.setBounds (0, 0, 240, 60);
    view.addToDesktop (0);
    view.setVisible (true);
    ASSERT_TRUE (velt::test::pumpUntil ([&] { return view.paints > 0; }));
    waitForPaintsToSettle (view);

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
            waitForPaintsToSettle (view);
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
