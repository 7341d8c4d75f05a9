#include "app/folders/DataFolders.h"
#include "VoiceTestSupport.h"
#include "engine/VeltCore.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int breathController = 2;
constexpr int breathLsbController = 34;

/** A core with the shared wave tables, prepared at one rate, played block by block. */
class PlayedCore
{
public:
    explicit PlayedCore (double rate, int blockSize = 128)
        : core (std::make_unique<VeltCore>()), block (blockSize), silence (static_cast<size_t> (blockSize), 0.0f)
    {
        core->init();
        core->acquireWaveTables (44100.0, locateAppDataProductFolder());
        core->prepare (rate);
    }

    /** Full breath (14 bits) and a note, both at time. */
    void blowNote (int note, uint32_t time = 0)
    {
        core->handleController (0, breathLsbController, 127, time);
        core->handleController (0, breathController, 127, time);
        core->pushNote (time, 0, note, 100);
    }

    void release (int note, uint32_t time = 0)
    {
        core->pushNote (time, 0, note, 0);
        core->handleController (0, breathController, 0, time);
    }

    /** Renders samples and appends them; observe runs after every block. */
    template <typename Observe>
    void render (int samples, Observe&& observe)
    {
        std::vector<float> l (static_cast<size_t> (block)), r (static_cast<size_t> (block));
        for (int done = 0; done < samples; done += block)
        {
            const int count = std::min (block, samples - done);
            const float* inputs[] = { silence.data(), silence.data() };
            float* outputs[] = { l.data(), r.data() };
            core->render (inputs, outputs, count);
            left.insert (left.end(), l.begin(), l.begin() + count);
            right.insert (right.end(), r.begin(), r.begin() + count);
            observe();
        }
    }

    void render (int samples)
    {
        render (samples, [] {});
    }

    std::unique_ptr<VeltCore> core;
    int block;
    std::vector<float> silence, left, right;
};

TEST (VoiceEndToEnd, TheDefaultProgramPlaysInTune)
{
    // Oscillator 2 is tuned 5 cents up; with the 1/128-semitone resolution that is
    // 6/1536 of an octave: 441.19 Hz.
    const double expected[] = { 440.0, 440.0 * std::pow (2.0, 6.0 / 1536.0) };
    EXPECT_NEAR (expected[1], 441.19, 0.005);

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        // One sample per block, to read the oscillators' signals sample by sample.
        std::vector<float> signal1, signal2;
        PlayedCore bySample (rate, 1);
        bySample.blowNote (69);
        bySample.render (static_cast<int> (rate * 1.3), [&]
                         {
                             signal1.push_back (bySample.core->getDspState().oscSawSignal[0]);
                             signal2.push_back (bySample.core->getDspState().oscSawSignal[1]);
                         });

        // Skip the envelope's pitch sweep at the start of the note (EG 1 on oscillator 1).
        const auto skip = static_cast<size_t> (rate * 0.3);
        const std::vector<float> tail1 (signal1.begin() + static_cast<long> (skip), signal1.end());
        const std::vector<float> tail2 (signal2.begin() + static_cast<long> (skip), signal2.end());
        EXPECT_NEAR (velt::test::cents (velt::test::frequencyFromCrossings (tail1, rate), expected[0]), 0.0, 0.05) << rate;
        EXPECT_NEAR (velt::test::cents (velt::test::frequencyFromCrossings (tail2, rate), expected[1]), 0.0, 0.05) << rate;

        float peak = 0.0f;
        for (const float sample : bySample.left)
            peak = std::max (peak, std::fabs (sample));
        EXPECT_GT (peak, 0.05f) << rate;
    }
}

TEST (VoiceEndToEnd, ANoteStampedAtSampleHundredLeavesZerosBeforeSixtyFour)
{
    PlayedCore played (48000.0, 256);
    played.blowNote (60, 100);
    played.render (256);

    for (int i = 0; i < 64; ++i)
    {
        ASSERT_EQ (played.left[static_cast<size_t> (i)], 0.0f) << "sample " << i;
        ASSERT_EQ (played.right[static_cast<size_t> (i)], 0.0f) << "sample " << i;
    }
    float peak = 0.0f;
    for (size_t i = 64; i < played.left.size(); ++i)
        peak = std::max (peak, std::fabs (played.left[i]));
    EXPECT_GT (peak, 0.0f);
}

TEST (VoiceEndToEnd, AfterTheReleaseAndTheTailTheOutputIsExactZeros)
{
    PlayedCore played (44100.0);
    played.blowNote (64);
    played.render (22050);
    played.release (64);
    played.render (static_cast<int> (0.5 * 44100));

    const size_t tailEnd = 22050 + static_cast<size_t> (played.core->getDspState().releaseTailSamples) + 2 * 128 + 4410;
    ASSERT_LT (tailEnd, played.left.size());
    for (size_t i = tailEnd; i < played.left.size(); ++i)
    {
        ASSERT_EQ (played.left[i], 0.0f) << "sample " << i;
        ASSERT_EQ (played.right[i], 0.0f) << "sample " << i;
    }
    EXPECT_EQ (played.core->getDspState().activeSamples, 0);
}

/** A random raw value of a parameter, its extremes more often than their share. */
float randomValue (uint32_t index, std::mt19937& random)
{
    const auto* info = VeltCore::getParameterInfo (index);
    std::uniform_real_distribution<float> position (0.0f, 1.0f);
    const float p = position (random);
    if (p < 0.1f)
        return info->minValue;
    if (p > 0.9f)
        return info->maxValue;
    return info->minValue + (info->maxValue - info->minValue) * position (random);
}

TEST (VoiceEndToEnd, RandomProgramsNeverProduceNonFiniteSamples)
{
    // 10,000 programs take minutes under the sanitizers; CI runs a sample of them.
    // Set VELT_RANDOM_PROGRAMS=10000 for the full run.
    const char* requested = std::getenv ("VELT_RANDOM_PROGRAMS");
    const int programs = requested != nullptr ? std::max (1, std::atoi (requested)) : 20;
    const double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
    std::mt19937 random (20261221);

    auto played = std::make_unique<PlayedCore> (48000.0, 256);
    for (int n = 0; n < programs; ++n)
    {
        if (n % 10 == 0)
            played = std::make_unique<PlayedCore> (rates[(n / 10) % 4], 256);

        auto& core = *played->core;
        for (uint32_t index = 0; index < VeltCore::getNumParameters(); ++index)
            core.setParameter (index, 0, randomValue (index, random));

        const int note = 24 + static_cast<int> (random() % 90);
        played->blowNote (note);
        core.handleController (0, 1, static_cast<int> (random() % 128), 0);
        core.handlePitchBend (static_cast<int> (random() % 16384) - 8192, 0);
        played->left.clear();
        played->right.clear();
        played->render (static_cast<int> (core.getSampleRate() * 0.5));
        played->release (note);

        for (size_t i = 0; i < played->left.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (played->left[i]) && std::isfinite (played->right[i]))
                << "program " << n << ", sample " << i;
        }
    }
}

TEST (VoiceEndToEnd, RenderingAllocatesNothing)
{
    PlayedCore played (48000.0);
    // Everything on: four oscillators, sync, noise, Filter 3, audio-rate modulation.
    const std::pair<const char*, float> settings[] = { { "Osc2Sync", 1.0f }, { "Osc3SawLevel", 8.0f }, { "Osc3Output1", 1.0f },
                                                       { "Osc4NoiseLevel", 5.0f }, { "Osc4Output2", 1.0f },
                                                       { "Filter3Stage", 24.0f }, { "Filter3Mix", 5.0f },
                                                       { "Mod2Source1", 25.0f }, { "Mod2Destination", 10.0f },
                                                       { "Mod2Depth", 4.0f }, { "ExciterMix", 5.0f }, { "EnhancerMix", 5.0f } };
    for (const auto& [id, value] : settings)
        for (uint32_t index = 0; index < VeltCore::getNumParameters(); ++index)
            if (std::string (VeltCore::getParameterInfo (index)->id) == id)
                played.core->setParameter (index, 0, value);

    std::vector<float> l (128), r (128);
    const float* inputs[] = { played.silence.data(), played.silence.data() };
    float* outputs[] = { l.data(), r.data() };
    played.blowNote (57);
    played.core->render (inputs, outputs, 128);

    for (int i = 0; i < 200; ++i)
    {
        played.core->handleController (0, breathController, 64 + i % 60, static_cast<uint32_t> (i % 128));
        if (i % 50 == 0)
            played.core->pushNote (0, 0, 57 + i % 12, 90);
        VELT_EXPECT_NO_ALLOCATION (played.core->render (inputs, outputs, 128));
    }
}
}
