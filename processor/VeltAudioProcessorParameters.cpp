#include "processor/VeltAudioProcessor.h"

#include "effects/EffectChain.h"
#include "engine/VeltCore.h"
#include "processor/HostParameterFactory.h"

void VeltAudioProcessor::createParameters()
{
    for (int i = 0; i < numCoreParameters; ++i)
    {
        juce::StringArray labels;
        uint32_t count = 0;

        if (auto* choices = VeltCore::getChoiceLabels ((uint32_t) i, count))
            for (uint32_t c = 0; c < count; ++c)
                labels.add (juce::String::fromUTF8 (choices[c]));

        auto parameter = createHostParameter (*VeltCore::getParameterInfo ((uint32_t) i), juce::String (i), labels);
        parameter->addListener (this);
        addParameter (parameter.release());
    }

    for (int e = 0; e < numEffects; ++e)
    {
        auto& effect = effects->getEffect (e);

        for (uint32_t k = 0; k < effect.getNumParameters(); ++k)
        {
            juce::StringArray labels;
            uint32_t count = 0;

            if (auto* choices = effect.getParameterChoices (k, count))
                for (uint32_t c = 0; c < count; ++c)
                    labels.add (juce::String::fromUTF8 (choices[c]));

            auto parameter = createHostParameter (*effect.getParameterInfo (k),
                                                  "Fx" + juce::String (e) + "," + juce::String (k), labels);
            parameter->addListener (this);
            addParameter (parameter.release());
        }
    }

    numHostParameters = getParameters().size();
    parameterSnapshot = std::make_unique<std::atomic<float>[]> ((size_t) numHostParameters);
    parameterChanged = std::make_unique<std::atomic<bool>[]> ((size_t) numHostParameters);
}

juce::RangedAudioParameter* VeltAudioProcessor::getHostParameter (int hostIndex) const
{
    return dynamic_cast<juce::RangedAudioParameter*> (getParameters()[hostIndex]);
}

float VeltAudioProcessor::getHostParameterValue (int hostIndex) const
{
    auto* parameter = getHostParameter (hostIndex);

    if (parameter == nullptr)
        return 0.0f;

    const auto normalised = juce::jlimit (0.0f, 1.0f, parameter->getValue());
    return parameter->getNormalisableRange().snapToLegalValue (parameter->convertFrom0to1 (normalised));
}

void VeltAudioProcessor::setHostParameterValue (int hostIndex, float plainValue)
{
    if (auto* parameter = getHostParameter (hostIndex))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (parameter->getNormalisableRange().snapToLegalValue (plainValue)));
}

void VeltAudioProcessor::parameterValueChanged (int parameterIndex, float)
{
    if (juce::isPositiveAndBelow (parameterIndex, numHostParameters))
    {
        const auto value = getHostParameterValue (parameterIndex);

        if (parameterIndex < numCoreParameters)
        {
            core->setParameter ((uint32_t) parameterIndex, 0, value);
        }
        else
        {
            auto local = parameterIndex - numCoreParameters;

            for (int e = 0; e < numEffects; ++e)
            {
                auto& effect = effects->getEffect (e);
                const auto count = (int) effect.getNumParameters();

                if (local < count)
                {
                    const juce::ScopedLock lock (effectWriteLock);
                    effect.applyDroppedUpdates();
                    effect.setParameter ((uint32_t) local, 0, value);
                    break;
                }

                local -= count;
            }
        }

        // A NaN compares unequal, so it counts as changed.
        parameterChanged[(size_t) parameterIndex] = ! (value == parameterSnapshot[(size_t) parameterIndex]);
    }

    recomputeModified();
    const bool isModified = modified;
    callListeners ([isModified] (Listener& l) { l.programModifiedChanged (isModified); });
}

void VeltAudioProcessor::retryHeldBackUpdates()
{
    core->applyPendingParameters();

    const juce::ScopedLock lock (effectWriteLock);

    for (int e = 0; e < numEffects; ++e)
        effects->getEffect (e).applyDroppedUpdates();
}

void VeltAudioProcessor::recomputeModified()
{
    bool anyChanged = false;

    for (int i = 0; i < numHostParameters && ! anyChanged; ++i)
        anyChanged = parameterChanged[(size_t) i].load();

    parametersModified = anyChanged;
    modified = nameChanged || anyChanged;
}

bool VeltAudioProcessor::isParameterChanged (int hostIndex) const
{
    return juce::isPositiveAndBelow (hostIndex, numHostParameters) && parameterChanged[(size_t) hostIndex].load();
}

void VeltAudioProcessor::snapshotParameters()
{
    size_t index = 0;

    for (int i = 0; i < numCoreParameters; ++i, ++index)
    {
        parameterSnapshot[index] = core->getParameterValue ((uint32_t) i);
        parameterChanged[index] = false;
    }

    for (int e = 0; e < numEffects; ++e)
    {
        auto& effect = effects->getEffect (e);

        for (uint32_t k = 0; k < effect.getNumParameters() && index < (size_t) numHostParameters; ++k, ++index)
        {
            parameterSnapshot[index] = effect.getParameter (k);
            parameterChanged[index] = false;
        }
    }

    parametersModified = false;
}

int VeltAudioProcessor::getEffectParameterIndex (const juce::String& effectName) const
{
    auto base = numCoreParameters;

    for (int e = 0; e < numEffects; ++e)
    {
        const auto& effect = effects->getEffect (e);

        if (effect.getName() == effectName)
            return base;

        base += (int) effect.getNumParameters();
    }

    return -1;
}

void VeltAudioProcessor::bypassEffect (const juce::String& effectName)
{
    const auto index = getEffectParameterIndex (effectName);

    if (index >= 0)
        setHostParameterValue (index, 1.0f);
}
