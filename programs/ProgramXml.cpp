#include "programs/ProgramXml.h"

#include "effects/EffectChain.h"
#include "engine/VeltCore.h"
#include "programs/ProgramTree.h"

std::unique_ptr<juce::XmlElement> ProgramXml::createCurrentProgramXml (const VeltCore& core, const EffectChain& effects)
{
    std::unique_ptr<char[]> text;
    core.writeProgramXml (text);
    auto tree = juce::XmlDocument (juce::String::fromUTF8 (text.get())).getDocumentElement();

    if (auto* current = ProgramTree::getCurrentProgram (tree.get()))
        current->addChildElement (createFxProgramXml (effects).release());

    return tree;
}

std::unique_ptr<juce::XmlElement> ProgramXml::createFxProgramXml (const EffectChain& effects)
{
    auto fxProgram = std::make_unique<juce::XmlElement> ("FXProgram");

    for (int slot = 0; slot < EffectChain::numEffects; ++slot)
    {
        const auto& effect = effects.getEffect (slot);
        auto* entry = fxProgram->createNewChildElement ("Fx" + juce::String (slot));
        ProgramTree::addTextChild (*entry, "FxName", effect.getName());
        auto* parameters = entry->createNewChildElement ("Parameters");

        for (uint32_t index = 0; index < effect.getNumParameters(); ++index)
            ProgramTree::addTextChild (*parameters, effect.getParameterInfo (index)->id, effect.getParameterText (index));
    }

    return fxProgram;
}

bool ProgramXml::prepareCoreProgram (const juce::XmlElement& tree, ProgramRecord& record)
{
    // The core's reader looks at the root's tag and its first CurrentProgram > VELTProgram only;
    // handing it nothing else keeps what a host state adds (attributes, the eighteen values,
    // any size of foreign content) from costing the reader time.
    juce::XmlElement core (tree.getTagName());

    if (auto* current = ProgramTree::findChild (&tree, "CurrentProgram"))
    {
        auto* currentCopy = core.createNewChildElement ("CurrentProgram");

        if (auto* veltProgram = ProgramTree::findChild (current, "VELTProgram"))
            currentCopy->addChildElement (new juce::XmlElement (*veltProgram));
    }

    return VeltCore::parseProgramXml (core.toString().toRawUTF8(), record);
}

int ProgramXml::findEffectParameter (const OrvofxCore& effect, const juce::String& tag)
{
    constexpr int comparedLength = 100;

    for (uint32_t index = 0; index < effect.getNumParameters(); ++index)
        if (tag.substring (0, comparedLength) == juce::String (effect.getParameterInfo (index)->id).substring (0, comparedLength))
            return (int) index;

    return -1;
}

void ProgramXml::applyFxProgramXml (EffectChain& effects, const juce::XmlElement& entry)
{
    auto* fxName = ProgramTree::findChild (&entry, "FxName");
    auto* parameters = ProgramTree::findChild (&entry, "Parameters");

    if (fxName == nullptr || parameters == nullptr)
        return;

    const auto name = ProgramTree::getFirstNodeText (fxName);

    for (int slot = 0; slot < EffectChain::numEffects; ++slot)
    {
        auto& effect = effects.getEffect (slot);

        if (effect.getName() != name)
            continue;

        for (auto* element = parameters->getFirstChildElement(); element != nullptr; element = element->getNextElement())
        {
            if (element->isTextElement() || element->getFirstChildElement() == nullptr)
                continue;

            const auto index = findEffectParameter (effect, element->getTagName());

            if (index >= 0)
                effect.setParameterFromText ((uint32_t) index, ProgramTree::getFirstNodeText (element));
        }
    }
}
