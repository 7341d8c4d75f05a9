#include "effects/OrvofxCore.h"

#include "effects/EffectValueText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

OrvofxCore::OrvofxCore() = default;

OrvofxCore::~OrvofxCore() = default;

float OrvofxCore::getParameterByName (juce::StringRef id) const
{
    for (uint32_t i = 0; i < getNumParameters(); ++i)
        if (std::strcmp (getParameterInfo (i)->id, id.text.getAddress()) == 0)
            return getParameter (i);

    return 0.0f;
}

void OrvofxCore::setParameterByName (juce::StringRef id, uint32_t sampleOffset, float value)
{
    for (uint32_t i = 0; i < getNumParameters(); ++i)
        if (std::strcmp (getParameterInfo (i)->id, id.text.getAddress()) == 0)
            setParameter (i, sampleOffset, value);
}

float OrvofxCore::getUnityValue() const
{
    return 1.0f;
}

juce::String OrvofxCore::getParameterText (uint32_t index) const
{
    const auto* row = getParameterInfo (index);

    if (row == nullptr)
        return {};

    const auto value = getParameter (index);

    switch (row->type)
    {
        case ParameterInfo::onOff:
            return value >= 0.5f ? "On" : "Off";

        case ParameterInfo::choice:
        {
            uint32_t count = 0;
            const auto* labels = getParameterChoices (index, count);
            const auto position = (uint32_t) std::max (0.0f, value);
            return labels != nullptr && position < count ? juce::String (labels[position]) : juce::String();
        }

        case ParameterInfo::cents:
        case ParameterInfo::integer:
            return juce::String ((juce::int64) std::llround (value));

        default:
            return formatContinuousValue (*row, value);
    }
}

void OrvofxCore::setParameterFromText (uint32_t index, const juce::String& text)
{
    const auto* row = getParameterInfo (index);

    if (row == nullptr)
        return;

    auto value = row->defaultValue;

    switch (row->type)
    {
        case ParameterInfo::onOff:
            if (text.equalsIgnoreCase ("off"))
                value = 0.0f;
            else if (text.equalsIgnoreCase ("on"))
                value = 1.0f;
            break;

        case ParameterInfo::choice:
        {
            uint32_t count = 0;

            if (const auto* labels = getParameterChoices (index, count))
                for (uint32_t i = 0; i < count; ++i)
                    if (text == labels[i])
                    {
                        value = (float) i;
                        break;
                    }
            break;
        }

        default:
            value = parseLeadingNumber (text);
            break;
    }

    setParameter (index, 0, value);
}

const char* const* OrvofxCore::getParameterChoices (uint32_t, uint32_t& count) const
{
    count = 0;
    return nullptr;
}

void OrvofxCore::reset()
{
}

void OrvofxCore::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
}

float OrvofxCore::smoothingCoefficient (double rate) const noexcept
{
    return (float) std::pow (2.0, rate * (-230000.0 / sampleRate));
}

float OrvofxCore::clampToRow (const ParameterInfo& row, float value) noexcept
{
    if (! std::isfinite (value))
        return row.defaultValue;

    return juce::jlimit (row.minValue, row.maxValue, value);
}

void OrvofxCore::pushEvent (float* target, float value, uint32_t sampleOffset) noexcept
{
    if (! ring.push ({ target, value, sampleOffset }))
        droppedEvents.store (true, std::memory_order_release);
}

bool OrvofxCore::applyDroppedUpdates()
{
    if (droppedEvents.exchange (false, std::memory_order_acq_rel))
        reapplyAllParameters();

    return ! droppedEvents.load (std::memory_order_acquire);
}

void OrvofxCore::applyEventsDue (uint32_t chunkStart) noexcept
{
    applyEventsUpTo (chunkStart + (uint32_t) (eventChunk - 1));
}

void OrvofxCore::applyQueuedEvents() noexcept
{
    applyEventsUpTo ((uint32_t) std::numeric_limits<int32_t>::max());
}

void OrvofxCore::processUnprepared (float* outL, float* outR, int numSamples) noexcept
{
    std::fill (outL, outL + std::max (0, numSamples), 0.0f);
    std::fill (outR, outR + std::max (0, numSamples), 0.0f);
    applyQueuedEvents();
}

void OrvofxCore::applyEventsUpTo (uint32_t lastOffset) noexcept
{
    // In queue order: an event not yet due holds back the ones behind it.
    while (const auto* event = ring.peek())
    {
        if (event->sampleOffset > lastOffset)
            break;

        *event->target = event->value;
        ring.pop();
    }
}

void OrvofxCore::reapplyAllParameters()
{
    for (uint32_t i = 0; i < getNumParameters(); ++i)
        setParameter (i, 0, getParameter (i));
}
