#include "editor/services/EditorTypeface.h"
#include "editor/services/VeltLookAndFeel.h"
#include "editor/services/VeltResources.h"
#include "processor/TranslationTables.h"
#include "programs/FactoryResources.h"
#include "programs/ProgramTree.h"
#include "tests/editor/services/Artifacts.h"
#include "tests/support/gui/GuiHarness.h"

#include <gtest/gtest.h>

namespace
{
const auto* const guiEnvironment = ::testing::AddGlobalTestEnvironment (new velt::test::GuiTestEnvironment);

/** JUCE 7 draws a character the typeface lacks with the typeface's missing-glyph box,
    which is also what an unassigned code point gets. */
class MissingGlyphs
{
public:
    explicit MissingGlyphs (juce::Typeface& typefaceToUse) : typeface (typefaceToUse)
    {
        box = outlineOf (0xe000);
    }

    bool hasBox() const { return box.isNotEmpty(); }

    /** The characters of text that draw as the box. */
    juce::String find (const juce::String& text) const
    {
        juce::String missing;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            // JUCE draws no glyph for white space, line breaks included.
            if (! juce::CharacterFunctions::isWhitespace (c) && outlineOf (c) == box && ! missing.containsChar (c))
                missing << juce::String::charToString (c);
        }

        return missing;
    }

private:
    juce::String outlineOf (juce::juce_wchar c) const
    {
        juce::Path path;
        typeface.getOutlineForGlyph ((int) c, path);
        return path.toString();
    }

    juce::Typeface& typeface;
    juce::String box;
};

juce::StringArray tableTexts (const juce::String& tableText)
{
    const juce::LocalisedStrings table (tableText, false);
    juce::StringArray texts;
    texts.addArray (table.getMappings().getAllKeys());
    texts.addArray (table.getMappings().getAllValues());
    return texts;
}

juce::StringArray factoryProgramNames()
{
    juce::StringArray names;
    const auto bank = FactoryResources::parseFactoryBank();

    for (auto* program : bank->getChildIterator())
        names.add (ProgramTree::getProgramName (program));

    return names;
}

class TypefaceTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }
};

TEST_F (TypefaceTest, TheEmbeddedTypefaceIsTheDefaultAndDrawsEveryEnglishText)
{
    VeltLookAndFeel lookAndFeel;
    const auto typeface = lookAndFeel.getTypefaceForFont (juce::Font (15.0f));
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Alata");

    const MissingGlyphs missing (*typeface);
    ASSERT_TRUE (missing.hasBox());

    const auto english = tableTexts (TranslationTables::getEnglishText());
    const auto names = factoryProgramNames();
    ASSERT_GT (english.size(), 100);
    ASSERT_EQ (names.size(), 128);

    for (const auto* texts : { &english, &names })
        for (const auto& text : *texts)
            EXPECT_EQ (missing.find (text), juce::String()) << text;
}

TEST_F (TypefaceTest, TheJapaneseTableBringsAJapaneseDefaultTypeface)
{
    TranslationTables::install ("ja");
    ASSERT_TRUE (EditorTypeface::isJapaneseActive());

    VeltLookAndFeel lookAndFeel;
    juce::Desktop::getInstance().setDefaultLookAndFeel (&lookAndFeel);
    const auto typeface = lookAndFeel.getTypefaceForFont (juce::Font (15.0f));
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), EditorTypeface::japaneseFamily);

    const MissingGlyphs missing (*typeface);
    ASSERT_TRUE (missing.hasBox());

    for (const auto& text : tableTexts (TranslationTables::getJapaneseText()))
        EXPECT_EQ (missing.find (text), juce::String()) << text;

    // For a reviewer: a translated label as the views show it.
    juce::Label label ({}, TRANS ("Select a program to overwrite and press OK."));
    label.setFont (juce::Font (24.0f));
    label.setColour (juce::Label::textColourId, juce::Colour (0xc0ffffff));
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff323e44));
    label.setSize (568, 40);
    velt::test::writeArtifact (label.createComponentSnapshot (label.getLocalBounds(), true, 2.0f), "editor-services",
                               "japanese-label");

    TranslationTables::install ("en");
    EXPECT_FALSE (EditorTypeface::isJapaneseActive());
    EXPECT_EQ (VeltLookAndFeel().getTypefaceForFont (juce::Font (15.0f))->getName(), "Alata");
}

TEST_F (TypefaceTest, FontDataThatDoesNotLoadGivesNoTypeface)
{
    const auto font = VeltResources::getFontData();
    const juce::MemoryBlock junk ("not a font at all, just words", 30);

    struct Case
    {
        const char* name;
        const void* data;
        size_t size;
    };

    const Case cases[] = {
        { "no data", nullptr, 0 },
        { "junk", junk.getData(), junk.getSize() },
        { "cut short", font.data, 64 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ (EditorTypeface::fromMemory (c.data, c.size), nullptr);
        EXPECT_EQ (juce::StringArray::fromLines (juce::String (::testing::internal::GetCapturedStdout()).trimEnd()).size(), 1);
    }

    const auto loaded = EditorTypeface::fromMemory (font.data, font.size);
    ASSERT_NE (loaded, nullptr);
    EXPECT_EQ (loaded->getName(), "Alata");
}
}
