#include "app/folders/DataFolders.h"
#include "tests/engine/CoreHarness.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/waves/SharedWaveCache.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
uint32_t parameterIndex (const char* id)
{
    for (uint32_t i = 0; i < VeltCore::getNumParameters(); ++i)
        if (std::string (VeltCore::getParameterInfo (i)->id) == id)
            return i;

    ADD_FAILURE() << "no parameter " << id;
    return 0;
}

class LowRateRender : public testing::TestWithParam<double> {};

TEST_P (LowRateRender, OutputStaysFiniteWithBrightSettings)
{
    const auto rate = GetParam();
    // As when the device changes to a low rate after start-up: the tables stay as built at 44.1 kHz.
    velt::test::TemporaryHome home;
    velt::test::linkSharedWaveCache (home.getFolder());
    velt::test::CoreHarness harness (rate);
    ASSERT_TRUE (harness.core->acquireWaveTables (44100.0, locateAppDataProductFolder()));
    harness.core->prepare (rate);

    // Raised treble and exciter work the corners that sit near Nyquist at these rates.
    auto& core = *harness.core;
    core.setParameter (parameterIndex ("EqHighGain"), 0, 18.0f);
    core.setParameter (parameterIndex ("EqLowGain"), 0, 18.0f);
    core.setParameter (parameterIndex ("ExciterMix"), 0, 10.0f);
    core.setParameter (parameterIndex ("Osc1Waveform2"), 0, 7.0f);

    core.handleController (0, 2, 127, 0); // full breath opens the amplifiers
    double energy = 0.0;

    for (const int note : { 36, 96, 120 })
    {
        core.pushNote (0, 0, note, 127);

        for (int block = 0; block < 40; ++block)
        {
            harness.render (256);

            for (size_t i = 0; i < harness.left.size(); ++i)
            {
                ASSERT_TRUE (std::isfinite (harness.left[i]) && std::isfinite (harness.right[i]))
                    << rate << " Hz, note " << note << ", block " << block << ", sample " << i;
                energy += (double) harness.left[i] * harness.left[i];
            }
        }

        core.pushNote (0, 0, note, 0);
    }

    EXPECT_GT (energy, 0.0) << "the voice sounded";
}

INSTANTIATE_TEST_SUITE_P (Rates, LowRateRender, testing::Values (8000.0, 10000.0, 11025.0));
}
