#pragma once

#include "engine/VeltCore.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace velt::test
{
/** An initialised and prepared core with silent inputs and output buffers that start
    every block filled with a non-zero marker, so that written zeros are visible.

    The ramps of the program's application have finished when the harness is built,
    so a test's own ramps find the pool empty.
*/
class CoreHarness
{
public:
    explicit CoreHarness (double sampleRate = 44100.0)
        : core (std::make_unique<VeltCore>())
    {
        core->init();
        core->prepare (sampleRate);

        for (int i = 0; i < 10; ++i)
            render (static_cast<int> (sampleRate) / 100);
    }

    void render (int numSamples)
    {
        const auto size = static_cast<size_t> (std::max (numSamples, 1));
        inputLeft.assign (size, 0.0f);
        inputRight.assign (size, 0.0f);
        left.assign (size, 1.0f);
        right.assign (size, 1.0f);
        renderPrepared (numSamples);
    }

    /** Renders into the buffers as they are; render() must have sized them first. */
    void renderPrepared (int numSamples) noexcept
    {
        const float* inputs[] = { inputLeft.data(), inputRight.data() };
        float* outputs[] = { left.data(), right.data() };
        core->render (inputs, outputs, numSamples);
    }

    /** Queues a ramp that moves target by exactly one unit per sample for 0.25 s, so
        that its value after a block tells the sample at which it started.
    */
    void queueUnitRamp (float& target, uint32_t time)
    {
        constexpr float seconds = 0.25f;
        core->pushRamp (&target, static_cast<float> (core->getSampleRate() * seconds), seconds, time);
    }

    const DspState& state() const noexcept { return core->getDspState(); }

    std::unique_ptr<VeltCore> core;
    std::vector<float> inputLeft, inputRight, left, right;
};
}
