#include "orvojuce/net/ServiceConfiguration.h"

namespace orvojuce
{

juce::File ServiceConfiguration::getFile()
{
    const auto named = juce::SystemStats::getEnvironmentVariable ("VELT3_SERVICES_FILE", {});

    if (named.isNotEmpty() && juce::File::isAbsolutePath (named))
        return juce::File (named);

    return juce::File ("~/.VELT3").getChildFile ("VELT3Services.settings");
}

juce::PropertySet ServiceConfiguration::load()
{
    juce::PropertySet values;
    const auto text = getFile().loadFileAsString();

    if (text.isEmpty() || text.containsIgnoreCase ("<!DOCTYPE"))
        return values;

    const auto root = juce::XmlDocument::parse (text);

    if (root == nullptr || ! root->hasTagName ("PROPERTIES"))
        return values;

    for (auto* value : root->getChildWithTagNameIterator ("VALUE"))
        if (value->hasAttribute ("name"))
            values.setValue (value->getStringAttribute ("name"), value->getStringAttribute ("val"));

    return values;
}

} // namespace orvojuce
