#include "programs/SafeXml.h"
#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

TEST (SafeXml, RefusesDoctypeWithSystemEntity)
{
    TemporaryHome home;
    const auto secret = home.getFolder().getChildFile ("secret.dtd");
    ASSERT_TRUE (secret.replaceWithText ("<!ENTITY leak \"TOP-SECRET\">"));
    const auto document = home.getFolder().getChildFile ("preset.xml");
    document.replaceWithText ("<?xml version=\"1.0\"?>\n<!DOCTYPE VELTState SYSTEM \"secret.dtd\">\n"
                              "<VELTState><CurrentProgram><VELTProgram><Name>&leak;</Name></VELTProgram>"
                              "</CurrentProgram></VELTState>");

    EXPECT_EQ (SafeXml::parseFile (document), nullptr);
    EXPECT_EQ (SafeXml::parse (document.loadFileAsString()), nullptr);

    // What the refusal prevents: JUCE's file parser pulls the entity in from the other file.
    auto unsafe = juce::XmlDocument (document).getDocumentElement();
    ASSERT_NE (unsafe, nullptr);
    EXPECT_TRUE (unsafe->toString().contains ("TOP-SECRET"));
}

TEST (SafeXml, RefusesInternalEntityExpansion)
{
    EXPECT_EQ (SafeXml::parse ("<!DOCTYPE a [<!ENTITY x \"xx\"><!ENTITY y \"&x;&x;\">]><a>&y;</a>"), nullptr);
    EXPECT_EQ (SafeXml::parse ("<!doctype a><a/>"), nullptr);
}

TEST (SafeXml, ParsesPlainDocumentsAndStopsAtNul)
{
    TemporaryHome home;
    const auto file = home.getFolder().getChildFile ("bank.veltpresets");
    juce::MemoryOutputStream bytes;
    bytes << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Programs><P>\xc3\xa9</P></Programs>\r\n";
    bytes.writeByte (0);
    bytes << "<Programs><Longer old tail/></Programs>";
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getDataSize()));

    auto root = SafeXml::parseFile (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Programs");
    EXPECT_EQ (root->getChildElement (0)->getAllSubText(), juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")));

    EXPECT_EQ (SafeXml::parseFile (home.getFolder().getChildFile ("missing.xml")), nullptr);
    EXPECT_EQ (SafeXml::parse ("not xml at all"), nullptr);
}
