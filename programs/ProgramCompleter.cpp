#include "programs/ProgramCompleter.h"

#include "effects/EffectChain.h"
#include "effects/EffectValueText.h"
#include "engine/VeltCore.h"
#include "programs/ProgramTree.h"

namespace
{
    juce::XmlElement& childOrNew (juce::XmlElement& parent, const juce::String& tag)
    {
        if (auto* child = ProgramTree::findChild (&parent, tag))
            return *child;

        return *parent.createNewChildElement (tag);
    }

    juce::String defaultEffectText (const OrvofxCore& effect, uint32_t index)
    {
        const auto& row = *effect.getParameterInfo (index);
        const auto value = row.defaultValue;

        switch (row.type)
        {
            case ParameterInfo::onOff:
                return value >= 0.5f ? "On" : "Off";

            case ParameterInfo::choice:
            {
                uint32_t count = 0;
                const auto* labels = effect.getParameterChoices (index, count);
                const auto position = (int) value;

                if (labels == nullptr || count == 0)
                    return juce::String (position);

                return labels[juce::jlimit (0, (int) count - 1, position)];
            }

            case ParameterInfo::cents:
            case ParameterInfo::integer:
                return juce::String ((int) value);

            default:
                return formatContinuousValue (row, value);
        }
    }
}

void ProgramCompleter::completeCoreParameters (juce::XmlElement& parameters)
{
    for (uint32_t index = 0; index < VeltCore::getNumParameters(); ++index)
    {
        const auto* row = VeltCore::getParameterInfo (index);

        if (ProgramTree::findChild (&parameters, row->id) == nullptr)
            ProgramTree::addTextChild (parameters, row->id, VeltCore::valueToText (index, row->defaultValue));
    }
}

void ProgramCompleter::completeFxEntry (juce::XmlElement& entry) const
{
    auto* fxName = ProgramTree::findChild (&entry, "FxName");

    if (fxName == nullptr)
        return;

    const auto name = fxName->getAllSubText().trim();

    for (int slot = 0; slot < EffectChain::numEffects; ++slot)
    {
        const auto& effect = effects.getEffect (slot);

        if (effect.getName() != name)
            continue;

        auto& parameters = childOrNew (entry, "Parameters");

        for (uint32_t index = 0; index < effect.getNumParameters(); ++index)
        {
            const auto* id = effect.getParameterInfo (index)->id;

            if (ProgramTree::findChild (&parameters, id) == nullptr)
                ProgramTree::addTextChild (parameters, id, defaultEffectText (effect, index));
        }

        return;
    }
}

void ProgramCompleter::completeProgramTree (juce::XmlElement& tree) const
{
    auto* current = ProgramTree::getCurrentProgram (&tree);

    if (current == nullptr)
        return;

    if (auto* program = ProgramTree::findChild (current, "VELTProgram"))
        completeCoreParameters (childOrNew (*program, "Parameters"));

    auto& fxProgram = childOrNew (*current, "FXProgram");

    for (int slot = 0; slot < EffectChain::numEffects; ++slot)
    {
        const auto& effect = effects.getEffect (slot);
        auto& entry = childOrNew (fxProgram, "Fx" + juce::String (slot));
        auto& fxName = childOrNew (entry, "FxName");

        if (fxName.getAllSubText() != effect.getName())
            ProgramTree::replaceText (fxName, effect.getName());

        completeFxEntry (entry);
    }
}
