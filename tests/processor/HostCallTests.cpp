#include "tests/support/gui/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using velt::test::ProcessorHarness;

/** Renders about minSamples in blocks of blockSize (blocks of 0 are called a few times) with
    a note and full breath in the first block; true when every sample was finite. */
bool renderFinite (VeltAudioProcessor& processor, int blockSize, int minSamples, float& peak)
{
    juce::AudioBuffer<float> buffer (2, juce::jmax (blockSize, 1));
    const auto calls = blockSize == 0 ? 4 : juce::jmax (2, minSamples / blockSize);
    bool finite = true;
    peak = 0.0f;

    for (int call = 0; call < calls; ++call)
    {
        buffer.setSize (2, blockSize, false, false, true);
        buffer.clear();
        auto midi = call == 0 ? velt::test::noteWithBreath (69) : juce::MidiBuffer();
        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto x = buffer.getSample (channel, i);
                finite = finite && std::isfinite (x);
                peak = std::max (peak, std::abs (x));
            }
    }

    return finite;
}
}

TEST (HostCalls, EveryRateAndBlockSizeRendersFiniteAndUnsupportedRatesSilentlyWithOneLine)
{
    ProcessorHarness harness;
    auto& processor = *harness;
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<double>::infinity();

    const struct { double rate; bool supported; } rates[] = {
        { 0.0, false }, { 1.0, false }, { -44100.0, false }, { nan, false }, { infinity, false }, { -infinity, false },
        { 1.0e12, false }, { 7999.0, false }, { 768001.0, false },
        { 8000.0, true }, { 11025.0, true }, { 22050.0, true }, { 44100.0, true }, { 48000.0, true },
        { 88200.0, true }, { 96000.0, true }, { 176400.0, true }, { 192000.0, true }, { 384000.0, true }, { 768000.0, true },
    };
    const int blockSizes[] = { 0, 1, 31, 480, 4096, 65536 };
    int unsupportedSeen = 0;
    std::string printed;

    for (const auto& r : rates)
    {
        for (const auto blockSize : blockSizes)
        {
            testing::internal::CaptureStdout();
            processor.prepareToPlay (r.rate, blockSize);
            float peak = 0.0f;
            const auto finite = renderFinite (processor, blockSize, 2048, peak);
            printed += testing::internal::GetCapturedStdout();

            EXPECT_TRUE (finite) << r.rate << " Hz, block " << blockSize;
            EXPECT_LE (peak, 1.0f);

            if (! r.supported)
            {
                EXPECT_EQ (peak, 0.0f) << r.rate << " Hz, block " << blockSize;
            }
        }

        unsupportedSeen += r.supported ? 0 : 1;
    }

    // The note sounds at a supported rate prepared after the unsupported ones.
    processor.prepareToPlay (48000.0, 512);
    float peak = 0.0f;
    EXPECT_TRUE (renderFinite (processor, 512, 24000, peak));
    EXPECT_GT (peak, 0.01f);

    ASSERT_GT (unsupportedSeen, 0);
    EXPECT_EQ (juce::StringArray::fromLines (printed).indexOf ("VELT3: a sample rate of 0 Hz is not supported (8000 to 768000 Hz are); the output stays silent."), 0)
        << printed;
    EXPECT_EQ (juce::String (printed).trimEnd().indexOfChar ('\n'), -1) << "said once: " << printed;
}
