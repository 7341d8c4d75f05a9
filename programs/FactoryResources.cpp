#include "programs/FactoryResources.h"

#include <VeltFactoryData/VeltFactoryData.h>

namespace
{
    std::unique_ptr<juce::XmlElement> parseResource (const char* data, int size)
    {
        return juce::XmlDocument (juce::String::fromUTF8 (data, size)).getDocumentElement();
    }
}

std::unique_ptr<juce::XmlElement> FactoryResources::parseFactoryBank()
{
    return parseResource (VeltFactoryData::FactoryBank_xml, VeltFactoryData::FactoryBank_xmlSize);
}

FactoryResources::DefaultFxPrograms FactoryResources::parseDefaultFxPrograms()
{
    return { parseResource (VeltFactoryData::DefaultPhaser_xml, VeltFactoryData::DefaultPhaser_xmlSize),
             parseResource (VeltFactoryData::DefaultChorus_xml, VeltFactoryData::DefaultChorus_xmlSize),
             parseResource (VeltFactoryData::DefaultDelay1_xml, VeltFactoryData::DefaultDelay1_xmlSize),
             parseResource (VeltFactoryData::DefaultDelay2_xml, VeltFactoryData::DefaultDelay2_xmlSize),
             parseResource (VeltFactoryData::DefaultReverb_xml, VeltFactoryData::DefaultReverb_xmlSize) };
}
