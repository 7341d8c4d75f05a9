#include "programs/PatchHash.h"

#include "programs/ProgramTree.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
    void appendParameterTexts (juce::MemoryOutputStream& out, const juce::XmlElement* parameters, bool trim)
    {
        if (parameters == nullptr)
            return;

        for (auto* child = parameters->getFirstChildElement(); child != nullptr; child = child->getNextElement())
        {
            if (child->isTextElement() || child->getTagName().contains ("Dummy"))
                continue;

            auto text = child->getAllSubText();

            if (trim)
                text = text.trim();

            if (text.isNotEmpty())
                out << text;
        }
    }

    bool isEffectEntryTag (const juce::String& tag)
    {
        return tag.length() == 3 && tag.startsWith ("Fx") && tag[2] >= '0' && tag[2] <= '4';
    }
}

juce::String PatchHash::buildHashInput (const juce::XmlElement* tree, bool trimParameterTexts)
{
    juce::MemoryOutputStream out;
    auto* current = ProgramTree::getCurrentProgram (tree);

    appendParameterTexts (out, ProgramTree::findChild (ProgramTree::getVeltProgram (tree), "Parameters"), trimParameterTexts);

    if (auto* fxProgram = ProgramTree::findChild (current, "FXProgram"))
    {
        for (auto* entry = fxProgram->getFirstChildElement(); entry != nullptr; entry = entry->getNextElement())
        {
            if (entry->isTextElement() || ! isEffectEntryTag (entry->getTagName()))
                continue;

            if (auto* fxName = ProgramTree::findChild (entry, "FxName"))
                out << fxName->getAllSubText();

            appendParameterTexts (out, ProgramTree::findChild (entry, "Parameters"), trimParameterTexts);
        }
    }

    return out.toUTF8();
}

juce::String PatchHash::md5Hex (const juce::String& text)
{
    return juce::MD5 (text.toUTF8()).toHexString();
}

juce::String PatchHash::computePatchMD5 (juce::XmlElement* tree)
{
    auto* program = ProgramTree::getVeltProgram (tree);
    auto* comment = ProgramTree::findChild (program, "Comment");

    if (program == nullptr || comment == nullptr || ProgramTree::findChild (program, "Parameters") == nullptr)
        return {};

    const auto hash = md5Hex (buildHashInput (tree, false));

    if (auto* old = ProgramTree::findChild (program, "PatchMD5"))
        program->removeChildElement (old, true);

    auto* element = new juce::XmlElement ("PatchMD5");
    element->addTextElement (hash);
    program->insertChildElement (element, ProgramTree::indexOfChild (*program, comment) + 1);
    return hash;
}

juce::String PatchHash::hashProgramTree (const juce::XmlElement* tree)
{
    if (ProgramTree::getVeltProgram (tree) == nullptr)
        return {};

    return md5Hex (buildHashInput (tree, true));
}

juce::String PatchHash::getPatchMD5 (const juce::XmlElement* tree)
{
    if (auto* element = ProgramTree::findChild (ProgramTree::getVeltProgram (tree), "PatchMD5"))
        return element->getAllSubText();

    return {};
}
