#include "engine/VeltCore.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class Render : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core = std::make_unique<VeltCore>();
        core->init();
    }

    void renderBlock (int numSamples)
    {
        const auto size = static_cast<size_t> (std::max (numSamples, 1));
        inputLeft.assign (size, 0.0f);
        inputRight.assign (size, 0.0f);
        left.assign (size, 1.0f);
        right.assign (size, 1.0f);
        const float* inputs[] = { inputLeft.data(), inputRight.data() };
        float* outputs[] = { left.data(), right.data() };
        core->render (inputs, outputs, numSamples);
    }

    // A ramp of one unit per sample started at sample s of a block of n samples has
    // moved n - s units when the block ends, which reveals s.
    void queueUnitRamp (float& target, uint32_t time)
    {
        constexpr float seconds = 0.25f;
        core->pushRamp (&target, static_cast<float> (core->getSampleRate() * seconds), seconds, time);
    }

    std::unique_ptr<VeltCore> core;
    std::vector<float> inputLeft, inputRight, left, right;
};

TEST_F (Render, ItemsTakeEffectAtTheStartOfTheirChunk)
{
    struct Case
    {
        uint32_t time;
        float expectedStart;
    };

    for (const auto& c : { Case { 0, 0 }, Case { 63, 0 }, Case { 64, 64 }, Case { 70, 64 }, Case { 127, 64 } })
    {
        SetUp();
        float target = 0.0f;
        queueUnitRamp (target, c.time);
        core->pushNote (0, 0, 60, 100);
        renderBlock (128);
        EXPECT_FLOAT_EQ (128.0f - target, c.expectedStart) << "time " << c.time;
    }
}
}
