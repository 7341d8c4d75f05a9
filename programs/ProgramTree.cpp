#include "programs/ProgramTree.h"

juce::XmlElement* ProgramTree::findChild (const juce::XmlElement* parent, juce::StringRef tag) noexcept
{
    if (parent == nullptr)
        return nullptr;

    for (auto* child = parent->getFirstChildElement(); child != nullptr; child = child->getNextElement())
        if (! child->isTextElement() && child->getTagName() == tag)
            return child;

    return nullptr;
}

juce::String ProgramTree::getFirstNodeText (const juce::XmlElement* element)
{
    if (element == nullptr)
        return {};

    auto* first = element->getFirstChildElement();
    return first != nullptr && first->isTextElement() ? first->getText() : juce::String();
}

juce::String ProgramTree::getChildElementText (const juce::XmlElement* parent, juce::StringRef tag)
{
    return getFirstNodeText (findChild (parent, tag));
}

juce::XmlElement* ProgramTree::getCurrentProgram (const juce::XmlElement* tree) noexcept
{
    return findChild (tree, "CurrentProgram");
}

juce::XmlElement* ProgramTree::getVeltProgram (const juce::XmlElement* tree) noexcept
{
    return findChild (getCurrentProgram (tree), "VELTProgram");
}

juce::String ProgramTree::getProgramField (const juce::XmlElement* tree, juce::StringRef field)
{
    if (auto* element = findChild (getVeltProgram (tree), field))
        return getFirstNodeText (element);

    return "(Error: Invalid Data)";
}

juce::String ProgramTree::getProgramName (const juce::XmlElement* tree)
{
    return getChildElementText (getVeltProgram (tree), "Name");
}

bool ProgramTree::isProgramTree (const juce::XmlElement* tree) noexcept
{
    return tree != nullptr && tree->getTagName() == "VELTState" && getVeltProgram (tree) != nullptr;
}

int ProgramTree::indexOfChild (const juce::XmlElement& parent, const juce::XmlElement* child) noexcept
{
    int index = 0;

    for (auto* node = parent.getFirstChildElement(); node != nullptr; node = node->getNextElement(), ++index)
        if (node == child)
            return index;

    return -1;
}

void ProgramTree::replaceText (juce::XmlElement& element, const juce::String& text)
{
    element.deleteAllTextElements();

    if (text.isNotEmpty())
        element.addTextElement (text);
}

juce::XmlElement* ProgramTree::addTextChild (juce::XmlElement& parent, const juce::String& tag, const juce::String& text)
{
    auto* child = parent.createNewChildElement (tag);

    if (text.isNotEmpty())
        child->addTextElement (text);

    return child;
}
