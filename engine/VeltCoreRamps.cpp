#include "engine/VeltCore.h"

#include <algorithm>
#include <limits>

static_assert (VeltCore::numRampSlots <= 256, "running ramps are listed as 8-bit slot indexes");

void VeltCore::startRamp (float* target, float value, float seconds) noexcept
{
    RampSlot* slot = nullptr;

    for (int i = 0; i < rampSlotsInUse && slot == nullptr; ++i)
        if (ramps[static_cast<size_t> (i)].target == target)
            slot = &ramps[static_cast<size_t> (i)];

    const auto duration = sampleRate * static_cast<double> (seconds);
    const auto steps = duration >= 1.0 ? static_cast<int32_t> (std::min (duration, double (std::numeric_limits<int32_t>::max())))
                                       : 0;

    if (steps <= 0)
    {
        *target = value;

        if (slot != nullptr)
        {
            if (slot->samplesLeft > 0)
                removeRunningRamp (rampPositions[static_cast<size_t> (slot - ramps.data())]);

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

    if (slot->samplesLeft <= 0)
        addRunningRamp (static_cast<size_t> (slot - ramps.data()));

    slot->endValue = value;
    slot->increment = (value - *target) / static_cast<float> (steps);
    slot->target = target;
    slot->samplesLeft = steps;
    rampSlotsInUse = std::max (rampSlotsInUse, static_cast<int> (slot - ramps.data()) + 1);
}

void VeltCore::tickRamps() noexcept
{
    // Backwards, so that the slot swapped into a finished one's place has been ticked already.
    for (int position = numRunningRamps - 1; position >= 0; --position)
    {
        auto& slot = ramps[runningRamps[static_cast<size_t> (position)]];
        *slot.target += slot.increment;

        if (--slot.samplesLeft == 0)
        {
            slot.increment = 0.0f;
            removeRunningRamp (position);
        }
    }
}

void VeltCore::addRunningRamp (size_t slotIndex) noexcept
{
    const auto position = static_cast<size_t> (numRunningRamps++);
    runningRamps[position] = static_cast<uint8_t> (slotIndex);
    rampPositions[slotIndex] = static_cast<uint8_t> (position);
}

void VeltCore::removeRunningRamp (int position) noexcept
{
    const auto last = runningRamps[static_cast<size_t> (--numRunningRamps)];
    runningRamps[static_cast<size_t> (position)] = last;
    rampPositions[last] = static_cast<uint8_t> (position);
}

void VeltCore::finishRamps() noexcept
{
    int inUse = 0;

    for (int i = 0; i < rampSlotsInUse; ++i)
    {
        auto& slot = ramps[static_cast<size_t> (i)];

        if (slot.samplesLeft <= 0 && slot.target != &rampIdleTarget)
        {
            *slot.target = slot.endValue;
            slot.target = &rampIdleTarget;
            slot.increment = 0.0f;
        }

        if (slot.target != &rampIdleTarget)
            inUse = i + 1;
    }

    rampSlotsInUse = inUse;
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

    rampSlotsInUse = 0;
    numRunningRamps = 0;
}
