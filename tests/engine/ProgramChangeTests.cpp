#include "tests/engine/CoreHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using velt::test::CoreHarness;

TEST (ProgramChange, AFullReApplicationFadesTheMasterLevelInsteadOfJumping)
{
    CoreHarness harness (48000.0);
    ASSERT_EQ (harness.state().masterLevel, 1.0f);

    ProgramRecord quieter;
    quieter.values[129] = 5.0f;   // Master Level
    quieter.values[37] = 6.0f;    // Filter 1 Cutoff, one more of the ~70 ramps
    harness.core->setProgram (quieter);

    harness.render (64);
    EXPECT_NEAR (harness.state().masterLevel, 1.0f - 0.5f * 64.0f / 2400.0f, 1.0e-4f);

    harness.render (2400 - 64);
    EXPECT_EQ (harness.state().masterLevel, 0.5f);
}

TEST (ProgramChange, SetProgramClampsTheValuesItInstalls)
{
    CoreHarness harness;
    ProgramRecord record;
    record.values[36] = 7.0f;
    record.values[1] = -100.0f;
    harness.core->setProgram (record);

    EXPECT_EQ (harness.core->getParameterValue (36), 3.0f);
    EXPECT_EQ (harness.core->getParameterValue (1), -36.0f);
}

TEST (RenderPaths, TheLfoPhasesKeepRunningOnTheIdlePath)
{
    CoreHarness harness (48000.0);
    ASSERT_EQ (harness.state().activeSamples, 0);

    const auto increment = harness.state().lfoIncrement[0];
    ASSERT_GT (increment, 0.0f);
    const auto before = harness.state().lfoPhase[0];

    harness.render (480);
    ASSERT_EQ (harness.state().activeSamples, 0) << "still idle";

    const auto expected = std::fmod (before + 480.0f * increment, 1.0f);
    EXPECT_NEAR (harness.state().lfoPhase[0], expected, 1.0e-4f);
}
}
