#include "tests/support/gui/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
using velt::test::BlockRenderer;
using velt::test::noteWithBreath;
using velt::test::ProcessorHarness;

TEST (AudioOutput, NoteWithBreathSoundsAtEveryRateAndBlockSize)
{
    ProcessorHarness harness;
    auto& processor = *harness;

    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
        for (const auto blockSize : { 1, 32, 512, 4096 })
            for (const auto channels : { 1, 2 })
            {
                SCOPED_TRACE (juce::String (sampleRate) + " Hz, block " + juce::String (blockSize) + ", channels "
                              + juce::String (channels));
                processor.setPlayConfigDetails (channels, channels, sampleRate, blockSize);
                processor.prepareToPlay (sampleRate, blockSize);

                const auto length = (int) (sampleRate * 0.2);
                const auto output = BlockRenderer::render (processor, channels, length, blockSize, noteWithBreath (69));

                EXPECT_TRUE (BlockRenderer::isFiniteAndWithinUnit (output));

                for (int channel = 0; channel < channels; ++channel)
                {
                    EXPECT_GT (BlockRenderer::rms (output, channel, length / 2, length), 0.001f) << "channel " << channel;
                    EXPECT_NEAR (BlockRenderer::estimateFrequency (output, channel, length / 2, length, sampleRate, 300.0, 600.0),
                                 440.0, 440.0 * 0.02) << "channel " << channel;
                }
            }
}

TEST (AudioOutput, LongMonoBlockRendersInSpansAndKeepsItsMidi)
{
    ProcessorHarness harness;
    auto& processor = *harness;
    processor.setPlayConfigDetails (1, 1, 44100.0, 4096);
    processor.prepareToPlay (44100.0, 4096);

    juce::AudioBuffer<float> block (1, 4096);
    block.clear();
    auto midi = noteWithBreath (60, 3000);
    processor.processBlock (block, midi);

    // Nothing before the note's 64-sample chunk, the note after it.
    EXPECT_EQ (block.getMagnitude (0, 0, 2944), 0.0f);

    juce::MidiBuffer none;
    juce::AudioBuffer<float> next (1, 4096);
    next.clear();
    processor.processBlock (next, none);
    EXPECT_GT (next.getRMSLevel (0, 0, 4096), 0.001f);
    EXPECT_TRUE (BlockRenderer::isFiniteAndWithinUnit (next));
}

TEST (AudioOutput, SilentWhileTheTablesLoadAndTheNoteIsForgotten)
{
    ProcessorHarness harness ({ true, false, false });
    auto& processor = *harness;
    processor.setPlayConfigDetails (2, 2, 44100.0, 512);
    processor.prepareToPlay (44100.0, 512);

    if (! processor.isLoadingWaveTables())
        GTEST_SKIP() << "the wave tables were ready before the first block";

    juce::AudioBuffer<float> block (2, 512);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (block.getWritePointer (channel), 0.5f, 512);

    auto midi = noteWithBreath (60);
    processor.processBlock (block, midi);
    const auto stillLoading = processor.isLoadingWaveTables();

    EXPECT_EQ (block.getMagnitude (0, 512), 0.0f) << "inputs are cleared too";

    ASSERT_TRUE (harness.waitForTables());

    if (! stillLoading)
        GTEST_SKIP() << "loading ended during the block";

    const auto after = BlockRenderer::render (processor, 2, 8192, 512);
    EXPECT_EQ (after.getMagnitude (0, 8192), 0.0f) << "the note played while loading is not kept";

    const auto played = BlockRenderer::render (processor, 2, 8820, 512, noteWithBreath (60));
    EXPECT_GT (BlockRenderer::rms (played, 0, 4410, 8820), 0.001f);
}

TEST (AudioOutput, RecreatedProcessorPlaysAgain)
{
    ProcessorHarness processor;

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        const auto output = BlockRenderer::render (*processor, 2, 8820, 441, noteWithBreath (57));
        EXPECT_GT (BlockRenderer::rms (output, 0, 4410, 8820), 0.001f);
        EXPECT_TRUE (BlockRenderer::isFiniteAndWithinUnit (output));
        processor.recreate();
    }
}
}
