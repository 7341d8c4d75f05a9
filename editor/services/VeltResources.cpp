#include "editor/services/VeltResources.h"

#include <VeltFonts/VeltFonts.h>
#include <VeltImages/VeltImages.h>

namespace VeltResources
{
juce::String buttonImageName (const juce::String& icon, ButtonState state)
{
    const char* suffix = state == ButtonState::normal ? "normal" : state == ButtonState::over ? "over" : "down";
    return icon + "_button_" + suffix + ".png";
}

juce::Image getImage (const juce::String& fileName)
{
    for (int i = 0; i < VeltImages::numEntries; ++i)
    {
        const auto& entry = VeltImages::entries[i];

        if (fileName == entry.name)
            return juce::ImageCache::getFromMemory (entry.data, entry.size);
    }

    return {};
}

ButtonImages getButtonImages (const juce::String& icon)
{
    return { getImage (buttonImageName (icon, ButtonState::normal)),
             getImage (buttonImageName (icon, ButtonState::over)),
             getImage (buttonImageName (icon, ButtonState::down)) };
}

juce::StringArray getImageNames()
{
    juce::StringArray names;

    for (int i = 0; i < VeltImages::numEntries; ++i)
        names.add (VeltImages::entries[i].name);

    return names;
}

Bytes getFontData()
{
    return { VeltFonts::Alata_Regular_ttf, (size_t) VeltFonts::Alata_Regular_ttfSize };
}
}
