#include "processor/HostParameterFactory.h"

std::unique_ptr<juce::RangedAudioParameter> createHostParameter (const ParameterInfo& row,
                                                                 const juce::String& id,
                                                                 const juce::StringArray& choiceLabels)
{
    const juce::ParameterID parameterId { id, 1 };
    const juce::String name (juce::CharPointer_UTF8 (row.name != nullptr ? row.name : ""));
    const juce::String label (juce::CharPointer_UTF8 (row.unit != nullptr ? row.unit : ""));

    switch (row.type)
    {
        case ParameterInfo::onOff:
            return std::make_unique<juce::AudioParameterBool> (
                parameterId, name, row.defaultValue >= 0.5f,
                juce::AudioParameterBoolAttributes()
                    .withLabel (label)
                    .withStringFromValueFunction ([] (bool on, int) { return juce::String (on ? "On" : "Off"); }));

        case ParameterInfo::choice:
            return std::make_unique<juce::AudioParameterChoice> (
                parameterId, name, choiceLabels, static_cast<int> (row.defaultValue),
                juce::AudioParameterChoiceAttributes().withLabel (label));

        case ParameterInfo::integer:
            return std::make_unique<juce::AudioParameterInt> (
                parameterId, name, static_cast<int> (row.minValue), static_cast<int> (row.maxValue),
                static_cast<int> (row.defaultValue), juce::AudioParameterIntAttributes().withLabel (label));

        default:
            break;
    }

    // No step and no skew: hosts see the raw table range; pages snap to the row's step themselves.
    return std::make_unique<juce::AudioParameterFloat> (
        parameterId, name, juce::NormalisableRange<float> (row.minValue, row.maxValue, 0.0f, 1.0f, false),
        row.defaultValue,
        juce::AudioParameterFloatAttributes()
            .withLabel (label)
            .withStringFromValueFunction ([] (float value, int maximumLength)
            {
                const juce::String text (value);
                return maximumLength > 0 ? text.substring (0, maximumLength) : text;
            }));
}
