#include "tests/support/gui/ProcessorHarness.h"

namespace velt::test
{
ParameterProbe::ParameterProbe (juce::AudioProcessor& processorToWatch)
    : processor (processorToWatch),
      counts (new Counts[(size_t) processorToWatch.getParameters().size()]),
      numParameters (processorToWatch.getParameters().size())
{
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);
}

ParameterProbe::~ParameterProbe()
{
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}

const ParameterProbe::Counts* ParameterProbe::find (int hostIndex) const
{
    return juce::isPositiveAndBelow (hostIndex, numParameters) ? &counts[(size_t) hostIndex] : nullptr;
}

int ParameterProbe::getGestureStarts (int hostIndex) const
{
    const auto* c = find (hostIndex);
    return c != nullptr ? c->gestureStarts.load() : 0;
}

int ParameterProbe::getGestureEnds (int hostIndex) const
{
    const auto* c = find (hostIndex);
    return c != nullptr ? c->gestureEnds.load() : 0;
}

int ParameterProbe::getWrites (int hostIndex) const
{
    const auto* c = find (hostIndex);
    return c != nullptr ? c->writes.load() : 0;
}

float ParameterProbe::getLastValue (int hostIndex) const
{
    const auto* c = find (hostIndex);
    return c != nullptr ? c->lastValue.load() : 0.0f;
}

juce::Array<int> ParameterProbe::getWrittenIndices() const
{
    juce::Array<int> written;

    for (int i = 0; i < numParameters; ++i)
        if (counts[(size_t) i].writes.load() > 0)
            written.add (i);

    return written;
}

void ParameterProbe::reset()
{
    for (int i = 0; i < numParameters; ++i)
    {
        auto& c = counts[(size_t) i];
        c.gestureStarts = 0;
        c.gestureEnds = 0;
        c.writes = 0;
        c.lastValue = 0.0f;
    }
}

void ParameterProbe::parameterValueChanged (int parameterIndex, float newValue)
{
    if (juce::isPositiveAndBelow (parameterIndex, numParameters))
    {
        counts[(size_t) parameterIndex].writes.fetch_add (1);
        counts[(size_t) parameterIndex].lastValue.store (newValue);
    }
}

void ParameterProbe::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (juce::isPositiveAndBelow (parameterIndex, numParameters))
        (gestureIsStarting ? counts[(size_t) parameterIndex].gestureStarts
                           : counts[(size_t) parameterIndex].gestureEnds).fetch_add (1);
}
}
