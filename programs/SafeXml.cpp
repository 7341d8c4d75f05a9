#include "programs/SafeXml.h"

#include <cstring>

bool SafeXml::hasDoctype (const juce::String& text)
{
    return text.containsIgnoreCase ("<!DOCTYPE");
}

std::unique_ptr<juce::XmlElement> SafeXml::parse (const juce::String& text)
{
    if (text.isEmpty() || hasDoctype (text))
        return nullptr;

    return juce::XmlDocument (text).getDocumentElement();
}

juce::String SafeXml::readTextUpToNul (const juce::File& file)
{
    juce::MemoryBlock data;

    if (! file.existsAsFile() || ! file.loadFileAsData (data))
        return {};

    const auto* bytes = static_cast<const char*> (data.getData());
    const auto* end = static_cast<const char*> (std::memchr (bytes, 0, data.getSize()));
    const auto length = end != nullptr ? static_cast<size_t> (end - bytes) : data.getSize();
    return juce::String::fromUTF8 (bytes, static_cast<int> (length));
}

std::unique_ptr<juce::XmlElement> SafeXml::parseFile (const juce::File& file)
{
    return parse (readTextUpToNul (file));
}
