#include "effects/EffectChain.h"
#include "tests/effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitizedBuild = true;
#else
constexpr bool sanitizedBuild = false;
#endif

/** 10,000 sets, or 300 in the sanitizer build; VELT_EFFECT_PARAMETER_SETS overrides either. */
int numberOfParameterSets()
{
    if (const auto* text = std::getenv ("VELT_EFFECT_PARAMETER_SETS"))
        return std::max (1, std::atoi (text));

    return sanitizedBuild ? 300 : 10000;
}

/** Mostly values around the row's range (half of them outside it), sometimes NaN, infinities or huge ones. */
float randomValue (const ParameterInfo& row, std::mt19937& random)
{
    const auto span = row.maxValue - row.minValue;
    const auto pick = std::uniform_int_distribution<int> (0, 99) (random);

    if (pick < 2) return std::numeric_limits<float>::quiet_NaN();
    if (pick < 4) return std::numeric_limits<float>::infinity() * (pick == 2 ? 1.0f : -1.0f);
    if (pick < 6) return pick == 4 ? 1.0e30f : -1.0e30f;
    if (pick < 20) return pick < 13 ? row.minValue : row.maxValue;

    return std::uniform_real_distribution<float> (row.minValue - span * 0.5f, row.maxValue + span * 0.5f) (random);
}

// Each effect runs with its state carried across sets, so extreme settings meet the
// tails of earlier ones; each set lasts 0.2 s in blocks of random size.
TEST (EffectRobustness, RandomParameterSetsNeverGiveNaNOrInfinity)
{
    const auto sets = numberOfParameterSets();
    const auto samplesPerSet = (int) (0.2 * velt::test::testRate);
    const auto input = velt::test::makeNoise (4096, 2.0f, 31);
    std::vector<float> left (4096), right (4096);

    EffectChain chain;
    chain.prepare (velt::test::testRate);

    for (const int slot : { (int) EffectChain::phaser, (int) EffectChain::chorus, (int) EffectChain::delay1, (int) EffectChain::reverb })
    {
        auto& effect = chain.getEffect (slot);
        std::mt19937 random (1000u + (uint32_t) slot);
        std::uniform_int_distribution<int> blockSizes (1, 4096);

        for (int set = 0; set < sets; ++set)
        {
            for (uint32_t p = 0; p < effect.getNumParameters(); ++p)
                effect.setParameter (p, (uint32_t) blockSizes (random) / 8, randomValue (*effect.getParameterInfo (p), random));

            effect.setForcedBypass (blockSizes (random) < 400);

            for (int done = 0; done < samplesPerSet;)
            {
                const auto n = std::min (blockSizes (random), samplesPerSet - done);
                effect.process (input.left.data(), input.right.data(), left.data(), right.data(), n);
                done += n;

                for (int i = 0; i < n; ++i)
                    ASSERT_TRUE (std::isfinite (left[(size_t) i]) && std::isfinite (right[(size_t) i]))
                        << effect.getName() << ", set " << set << ", sample " << i;
            }
        }
    }
}
}
