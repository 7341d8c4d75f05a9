#include "FactoryBankBuilder.h"

#include "FactoryRecipes.h"

#include "effects/EffectChain.h"
#include "engine/VeltCore.h"
#include "programs/PatchHash.h"
#include "programs/ProgramBank.h"
#include "programs/ProgramTree.h"
#include "programs/ProgramXml.h"

/*  Each program is the table defaults with the recipe's values applied (clamped to the
    rows' ranges), the effects at their table defaults with the recipe's effect values,
    author "Brellix" and a PatchMD5 computed over the finished tree. The factory programs
    carry the placeholder id Dummy151 where the table now has Analog, so that loading the
    bank completes every program with Analog at its default.
*/

namespace
{
    int findCoreRow (const std::string& id)
    {
        for (uint32_t i = 0; i < VeltCore::getNumParameters(); ++i)
            if (id == VeltCore::getParameterInfo (i)->id)
                return (int) i;

        return -1;
    }

    std::unique_ptr<juce::XmlElement> buildProgram (const FactoryRecipe& recipe, juce::String& error)
    {
        ProgramRecord record;

        for (const auto& value : recipe.core)
        {
            const auto row = findCoreRow (value.id);

            if (row < 0)
            {
                error = "unknown parameter " + juce::String (value.id) + " in " + juce::String (recipe.name);
                return nullptr;
            }

            const auto& info = *VeltCore::getParameterInfo ((uint32_t) row);
            auto raw = value.value;

            if (! value.label.empty())
            {
                raw = VeltCore::textToValue ((uint32_t) row, value.label);

                if (VeltCore::valueToText ((uint32_t) row, raw) != value.label)
                {
                    error = "unknown label " + juce::String (value.label) + " in " + juce::String (recipe.name);
                    return nullptr;
                }
            }

            record.values[row] = juce::jlimit (info.minValue, info.maxValue, raw);
        }

        EffectChain effects;

        for (const auto& value : recipe.effects)
        {
            auto& effect = effects.getEffect (value.slot);
            const auto index = ProgramXml::findEffectParameter (effect, value.id);

            if (index < 0)
            {
                error = "unknown effect parameter " + juce::String (value.id) + " in " + juce::String (recipe.name);
                return nullptr;
            }

            effect.setParameter ((uint32_t) index, 0, value.value);
        }

        auto tree = std::make_unique<juce::XmlElement> ("VELTState");
        auto* current = tree->createNewChildElement ("CurrentProgram");
        auto* program = current->createNewChildElement ("VELTProgram");
        ProgramTree::addTextChild (*program, "Name", juce::String::fromUTF8 (recipe.name.c_str()));
        ProgramTree::addTextChild (*program, "Author", "Brellix");
        ProgramTree::addTextChild (*program, "Comment", juce::String::fromUTF8 (recipe.comment.c_str()));
        auto* parameters = program->createNewChildElement ("Parameters");

        for (uint32_t i = 0; i < VeltCore::getNumParameters(); ++i)
        {
            const juce::String id (VeltCore::getParameterInfo (i)->id);
            ProgramTree::addTextChild (*parameters, id == "Analog" ? "Dummy151" : id, VeltCore::valueToText (i, record.values[i]));
        }

        current->addChildElement (ProgramXml::createFxProgramXml (effects).release());
        PatchHash::computePatchMD5 (tree.get());
        return tree;
    }
}

std::unique_ptr<juce::XmlElement> buildFactoryBank (juce::String& error)
{
    const auto recipes = makeFactoryRecipes();

    if ((int) recipes.size() != ProgramBank::numFactorySlots)
    {
        error = "the recipes make " + juce::String ((int) recipes.size()) + " programs, not 128";
        return nullptr;
    }

    auto bank = std::make_unique<juce::XmlElement> ("Programs");

    for (const auto& recipe : recipes)
    {
        auto program = buildProgram (recipe, error);

        if (program == nullptr)
            return nullptr;

        bank->addChildElement (program.release());
    }

    return bank;
}
