#include "app/folders/DataFolders.h"
#include "engine/VeltCore.h"
#include "engine/VoiceSteps.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/waves/SharedWaveCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int breathController = 2;
constexpr int breathLsbController = 34;

/** Two cores given the same performance, each rendered under its own setting of the
    voice kernels; every block of both must be bit for bit the same. A performance is
    a random program with random parameter changes between random blocks, so that
    levels, depths, mixes, routings and sources leave and reach 0 mid-note, as notes,
    breath, vibrato and bend come and go; the inputs carry a signal for the inputs as
    waveform 2. */
class Lockstep
{
public:
    using Setting = std::function<void (int core)>;

    Lockstep (double rate, Setting settingFor) : setting (std::move (settingFor))
    {
        for (auto& core : cores)
        {
            core = std::make_unique<VeltCore>();
            core->init();
            core->acquireWaveTables (44100.0, locateAppDataProductFolder());
            core->prepare (rate);
        }
    }

    void play (uint32_t seed, double seconds)
    {
        std::mt19937 random (seed);
        const auto chance = [&random] (int outOf) { return random() % static_cast<unsigned> (outOf) == 0; };

        for (uint32_t index = 0; index < VeltCore::getNumParameters(); ++index)
            setParameter (index, randomValue (index, random));

        const auto total = static_cast<int64_t> (seconds * cores[0]->getSampleRate());
        int note = 60;
        for (int64_t done = 0; done < total && ! ::testing::Test::HasFatalFailure();)
        {
            const auto time = static_cast<uint32_t> (random() % 200);
            if (chance (4))
            {
                note = 30 + static_cast<int> (random() % 70);
                const int velocity = 1 + static_cast<int> (random() % 127);
                each ([&] (VeltCore& core) { core.pushNote (time, 0, note, velocity); });
            }
            if (chance (6))
                each ([&] (VeltCore& core) { core.pushNote (time, 0, note, 0); });

            const int breath = chance (5) ? 0 : static_cast<int> (random() % 16384);
            const int vibrato = static_cast<int> (random() % 128);
            const int bend = static_cast<int> (random() % 16384) - 8192;
            each ([&] (VeltCore& core)
                  {
                      core.handleController (0, breathLsbController, breath & 127, time);
                      core.handleController (0, breathController, breath >> 7, time);
                      core.handleController (0, 1, vibrato, time);
                      core.handlePitchBend (bend, time);
                  });

            for (int changes = static_cast<int> (random() % 4); changes > 0; --changes)
            {
                const auto index = static_cast<uint32_t> (random() % playedParameters);
                setParameter (index, randomValue (index, random));
            }

            const int samples = 1 + static_cast<int> (random() % 300);
            render (samples, done);
            done += samples;
        }
    }

private:
    // The parameters that reach the voice (waveform 3 and the placeholders are only stored).
    static constexpr uint32_t playedParameters = 152;

    static float randomValue (uint32_t index, std::mt19937& random)
    {
        // The ends of the range, 0 (off, or no mix, for the bipolar rows), the default, or anything between.
        const auto* info = VeltCore::getParameterInfo (index);
        switch (random() % 5)
        {
            case 0: return info->minValue;
            case 1: return info->maxValue;
            case 2: return std::clamp (0.0f, info->minValue, info->maxValue);
            case 3: return info->defaultValue;
            default: return info->minValue + (info->maxValue - info->minValue) * std::uniform_real_distribution<float> (0.0f, 1.0f) (random);
        }
    }

    template <typename Action>
    void each (Action&& action)
    {
        for (auto& core : cores)
            action (*core);
    }

    void setParameter (uint32_t index, float value)
    {
        each ([=] (VeltCore& core) { core.setParameter (index, 0, value); });
    }

    void render (int samples, int64_t start)
    {
        const auto size = static_cast<size_t> (samples);
        std::vector<float> inputLeft (size), inputRight (size);
        for (size_t i = 0; i < size; ++i)
        {
            const double t = static_cast<double> (start + static_cast<int64_t> (i));
            inputLeft[i] = static_cast<float> (0.5 * std::sin (0.01 * t));
            inputRight[i] = static_cast<float> (0.3 * std::sin (0.037 * t));
        }

        std::vector<float> outputs[2][2];
        for (int c = 0; c < 2; ++c)
        {
            outputs[c][0].assign (size, 0.0f);
            outputs[c][1].assign (size, 0.0f);
            const float* in[] = { inputLeft.data(), inputRight.data() };
            float* out[] = { outputs[c][0].data(), outputs[c][1].data() };
            setting (c);
            cores[c]->render (in, out, samples);
        }
        setting (-1);

        for (int channel = 0; channel < 2; ++channel)
            for (size_t i = 0; i < size; ++i)
                ASSERT_EQ (std::memcmp (&outputs[0][channel][i], &outputs[1][channel][i], sizeof (float)), 0)
                    << "channel " << channel << ", sample " << start + static_cast<int64_t> (i) << ": "
                    << outputs[0][channel][i] << " and " << outputs[1][channel][i];
    }

    Setting setting;
    std::unique_ptr<VeltCore> cores[2];
};

struct VoiceKernels : ::testing::Test
{
    void SetUp() override { velt::test::linkSharedWaveCache (home.getFolder()); }

    static void playEveryRate (const Lockstep::Setting& setting)
    {
        for (const double rate : { 44100.0, 96000.0, 192000.0 })
        {
            SCOPED_TRACE (rate);
            Lockstep pair (rate, setting);
            for (uint32_t seed = 1; seed <= 4 && ! HasFatalFailure(); ++seed)
            {
                SCOPED_TRACE (seed);
                pair.play (seed * 7919u + static_cast<uint32_t> (rate), 1.5);
            }
        }
    }

    velt::test::TemporaryHome home;
};

TEST_F (VoiceKernels, BaselineAndAvx2KernelsGiveTheSameBits)
{
    using velt::voice::InstructionSet;
    if (! velt::voice::isAvailable (InstructionSet::avx2))
        GTEST_SKIP() << "this processor has no AVX2";

    playEveryRate ([] (int core)
                   { velt::voice::useInstructionSet (core == 0 ? InstructionSet::baseline : InstructionSet::avx2); });
}

TEST_F (VoiceKernels, LeavingOutSilentWorkKeepsEveryBit)
{
    playEveryRate ([] (int core) { velt::voice::leaveOutSilentWork (core != 1); });
}
}
