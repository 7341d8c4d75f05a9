#include "editor/services/EditorTypeface.h"

#include "editor/services/VeltResources.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>
#include <iostream>

namespace
{
// JUCE 7 dereferences a null face when FreeType rejects the data, so the data is
// tried here first.
bool isReadableFont (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return false;

    FT_Library library = nullptr;

    if (FT_Init_FreeType (&library) != 0)
        return false;

    FT_Face face = nullptr;
    const auto readable = FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &face) == 0;

    if (readable)
        FT_Done_Face (face);

    FT_Done_FreeType (library);
    return readable;
}

juce::Typeface::Ptr createJapanese()
{
    auto typeface = juce::Typeface::createSystemTypefaceFor (juce::Font (EditorTypeface::japaneseFamily, 12.0f,
                                                                         juce::Font::plain));

    // JUCE gives a nameless typeface without glyphs when the family is not installed.
    if (typeface == nullptr || typeface->getName() != EditorTypeface::japaneseFamily)
        return nullptr;

    return typeface;
}
}

namespace EditorTypeface
{
juce::Typeface::Ptr fromMemory (const void* data, size_t size)
{
    if (! isReadableFont (data, size))
    {
        std::cout << "The embedded typeface could not be read; using the system typeface." << std::endl;
        return nullptr;
    }

    return juce::Typeface::createSystemTypefaceFor (data, size);
}

juce::Typeface::Ptr createEmbedded()
{
    const auto font = VeltResources::getFontData();
    return fromMemory (font.data, font.size);
}

bool isJapaneseActive()
{
    auto* mappings = juce::LocalisedStrings::getCurrentMappings();
    return mappings != nullptr && mappings->getLanguageName() == "Japanese";
}

juce::Typeface::Ptr createDefault()
{
    if (isJapaneseActive())
    {
        if (auto japanese = createJapanese())
            return japanese;

        static std::atomic<bool> reported { false };

        if (! reported.exchange (true))
            std::cout << "The Japanese typeface " << japaneseFamily
                      << " is not installed; Japanese texts may show as boxes." << std::endl;
    }

    return createEmbedded();
}
}
