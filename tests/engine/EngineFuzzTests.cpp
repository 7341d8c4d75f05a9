#include "app/folders/DataFolders.h"
#include "tests/engine/CoreHarness.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/waves/SharedWaveCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace
{
/** Random but reproducible input for the text conversion, the parameter door,
    the MIDI input and the render: nothing may crash or produce a non-finite sample. */
class EngineFuzz
{
public:
    explicit EngineFuzz (uint32_t seed) : random (seed) {}

    std::string randomText()
    {
        switch (pick (4))
        {
            case 0:
            {
                std::string text;
                const int length = pick (24);
                for (int i = 0; i < length; ++i)
                    text += static_cast<char> (pick (256) - 128);
                return text;
            }
            case 1:
            {
                // A real label or value text, with its case flipped or its end cut off.
                auto text = VeltCore::valueToText (static_cast<uint32_t> (pick (200)), randomValue());
                if (! text.empty() && pick (2) == 0)
                    text.resize (static_cast<size_t> (pick (static_cast<int> (text.size()))));
                for (auto& c : text)
                    if (pick (4) == 0)
                        c = static_cast<char> (c ^ 0x20);
                return text;
            }
            case 2:
            {
                const char* const specials[] = { "nan", "-inf", "1e39", "-1e-45", "  -0", "0x10", "1e", "+.", "99999999999999999999" };
                return specials[pick (static_cast<int> (std::size (specials)))];
            }
            default:
                return std::to_string (randomValue());
        }
    }

    float randomValue()
    {
        const float specials[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(),
                                   std::numeric_limits<float>::lowest(), std::numeric_limits<float>::denorm_min(), -0.0f };

        if (pick (8) == 0)
            return specials[pick (static_cast<int> (std::size (specials)))];

        return std::uniform_real_distribution<float> (-100.0f, 100.0f) (random);
    }

    int pick (int count) { return std::uniform_int_distribution<int> (0, std::max (count - 1, 0)) (random); }

private:
    std::mt19937 random;
};

TEST (EngineFuzz, RandomTextsValuesAndMidiNeverBreakTheRender)
{
    // Real wave tables, so that every waveform and the oscillators' table reads take part.
    velt::test::TemporaryHome home;
    velt::test::linkSharedWaveCache (home.getFolder());

    for (const double rate : { 44100.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        EngineFuzz fuzz (static_cast<uint32_t> (rate));
        velt::test::CoreHarness h (rate);
        ASSERT_TRUE (h.core->acquireWaveTables (44100.0, locateAppDataProductFolder()));

        for (int step = 0; step < 1500; ++step)
        {
            switch (fuzz.pick (6))
            {
                case 0:
                {
                    const auto index = static_cast<uint32_t> (fuzz.pick (200));
                    h.core->setParameter (index, 0, VeltCore::textToValue (index, fuzz.randomText()));
                    break;
                }
                case 1:
                    h.core->setParameter (static_cast<uint32_t> (fuzz.pick (210)), 0, fuzz.randomValue());
                    break;
                case 2:
                    h.core->handleMidiMessage (0x80 + fuzz.pick (0x70), fuzz.pick (128), fuzz.pick (128), static_cast<uint32_t> (fuzz.pick (300)));
                    break;
                case 3:
                    h.core->pushNote (static_cast<uint32_t> (fuzz.pick (300)), 0, fuzz.pick (140) - 5, fuzz.pick (128));
                    break;
                case 4:
                    h.core->setBreathController (fuzz.pick (128));
                    h.core->setVibratoController (fuzz.pick (128));
                    break;
                default:
                {
                    const int samples = fuzz.pick (300);
                    h.render (samples);

                    for (int i = 0; i < samples; ++i)
                        ASSERT_TRUE (std::isfinite (h.left[(size_t) i]) && std::isfinite (h.right[(size_t) i]))
                            << "step " << step << ", sample " << i;
                    break;
                }
            }

            if (step % 150 == 149)
                h.core->applyAllParameters();
        }

        for (uint32_t i = 0; i < 200; ++i)
        {
            const float stored = h.core->getParameterValue (i);
            const auto* info = h.core->getParameterInfo (i);
            EXPECT_TRUE (stored >= info->minValue && stored <= info->maxValue) << info->id << " " << stored;
        }
    }
}
}
