#include "tests/support/gui/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using velt::test::BlockRenderer;
using velt::test::ProcessorHarness;

constexpr double sampleRate = 44100.0;

int at (double seconds) { return (int) (seconds * sampleRate); }

/** A wind phrase: breath swells to full, a legato step up an octave, breath falls, release. */
juce::MidiBuffer breathPhrase()
{
    juce::MidiBuffer midi;
    const auto breath = [&midi] (double seconds, int value) { midi.addEvent (juce::MidiMessage::controllerEvent (1, 2, value), at (seconds)); };

    midi.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), at (0.10));

    for (int step = 0; step <= 30; ++step)
        breath (0.10 + step * 0.01, step * 127 / 30);

    midi.addEvent (juce::MidiMessage::noteOn (1, 74, (juce::uint8) 100), at (0.60));
    midi.addEvent (juce::MidiMessage::noteOff (1, 62), at (0.61));

    for (int step = 0; step <= 20; ++step)
        breath (0.90 + step * 0.01, 127 - step * 127 / 20);

    midi.addEvent (juce::MidiMessage::noteOff (1, 74), at (1.12));
    return midi;
}

// The bank is rendered in groups of programs, each its own test process, so that
// ctest plays them side by side.
constexpr int programsPerGroup = 16;
constexpr int numGroups = 8;

class FactorySounds : public testing::TestWithParam<int> {};

TEST_P (FactorySounds, EveryProgramSoundsWithoutClipping)
{
    ProcessorHarness processor ({ true, true, true, sampleRate });
    ASSERT_FALSE (processor->isLoadingWaveTables());
    ASSERT_LE (processor->getNumPrograms(), numGroups * programsPerGroup) << "the groups must cover the whole bank";
    const auto phrase = breathPhrase();
    const auto first = GetParam() * programsPerGroup;
    const auto end = std::min (processor->getNumPrograms(), first + programsPerGroup);

    for (int slot = first; slot < end; ++slot)
    {
        processor->setCurrentProgram (slot);
        processor->prepareToPlay (sampleRate, 512);             // no echo of the previous program
        BlockRenderer::render (*processor, 2, at (0.1), 256);   // lets the program's ramps settle
        const auto output = BlockRenderer::render (*processor, 2, at (1.4), 256, phrase);

        auto peak = 0.0f;
        auto finite = true;

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < output.getNumSamples(); ++i)
            {
                const auto x = output.getSample (channel, i);
                finite = finite && std::isfinite (x);
                peak = std::max (peak, std::abs (x));
            }

        const auto dB = juce::Decibels::gainToDecibels (peak, -200.0f);

        // Breath drives the level: weak breath early in the swell against full breath.
        const auto level = [&output] (double from, double to) { return output.getRMSLevel (0, at (from), at (to) - at (from)); };
        const auto swell = juce::Decibels::gainToDecibels (level (0.45, 0.58), -200.0f)
                         - juce::Decibels::gainToDecibels (level (0.12, 0.14), -200.0f);
        const auto name = processor->getProgramName (slot);
        EXPECT_TRUE (finite) << slot << " " << name;
        EXPECT_GT (dB, -30.0f) << slot << " " << name << " is too quiet";
        EXPECT_LT (dB, -0.5f) << slot << " " << name << " reaches the output clamp";
        EXPECT_GT (swell, 6.0f) << slot << " " << name << " does not follow the breath";

        if (std::getenv ("VELT_PRINT_LEVELS") != nullptr)
            std::printf ("%3d %-22s %6.1f dBFS, swell %5.1f dB\n", slot, name.toRawUTF8(), dB, swell);
    }
}

INSTANTIATE_TEST_SUITE_P (Groups, FactorySounds, testing::Range (0, numGroups));
}
