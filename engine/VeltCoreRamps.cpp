#include "engine/VeltCore.h"

#include <algorithm>
#include <limits>

void VeltCore::startRamp (float* target, float value, float seconds) noexcept
{
    RampSlot* slot = nullptr;

    for (auto& candidate : ramps)
    {
        if (candidate.target == target)
        {
            slot = &candidate;
            break;
        }
    }

    const auto duration = sampleRate * static_cast<double> (seconds);
    const auto steps = duration >= 1.0 ? static_cast<int32_t> (std::min (duration, double (std::numeric_limits<int32_t>::max())))
                                       : 0;

    if (steps <= 0)
    {
        *target = value;

        if (slot != nullptr)
        {
            slot->target = &rampIdleTarget;
            slot->increment = 0.0f;
            slot->samplesLeft = 0;
        }

        return;
    }

    if (slot == nullptr)
    {
        for (auto& candidate : ramps)
        {
            if (slot == nullptr || candidate.samplesLeft <= slot->samplesLeft)
                slot = &candidate;

            if (candidate.samplesLeft == 0)
                break;
        }

        // A running ramp that is stolen, and one that ran out but was not finished
        // yet, both end on their exact end value before the slot is reused.
        if (slot->target != &rampIdleTarget)
            *slot->target = slot->endValue;
    }

    slot->endValue = value;
    slot->increment = (value - *target) / static_cast<float> (steps);
    slot->target = target;
    slot->samplesLeft = steps;
}

void VeltCore::tickRamps() noexcept
{
    for (auto& slot : ramps)
    {
        if (slot.samplesLeft > 0)
        {
            *slot.target += slot.increment;

            if (slot.samplesLeft == 1)
                slot.increment = 0.0f;

            --slot.samplesLeft;
        }
    }
}

void VeltCore::finishRamps() noexcept
{
    for (auto& slot : ramps)
    {
        if (slot.samplesLeft <= 0 && slot.target != &rampIdleTarget)
        {
            *slot.target = slot.endValue;
            slot.target = &rampIdleTarget;
            slot.increment = 0.0f;
        }
    }
}

void VeltCore::resetRamps() noexcept
{
    for (auto& slot : ramps)
    {
        slot.target = &rampIdleTarget;
        slot.endValue = rampIdleValue;
        slot.increment = 0.0f;
        slot.samplesLeft = 0;
    }
}
