#pragma once

#include <juce_graphics/juce_graphics.h>

namespace velt::test
{
/** Writes the image as <build>/artifacts/<suite>/<name>.png, for a person to look at. */
inline void writeArtifact (const juce::Image& image, const juce::String& suite, const juce::String& name)
{
    const auto folder = juce::File (VELT_ARTIFACT_DIR).getChildFile (suite);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

/** An image filled with one colour, for drawing sheets of smaller images on. */
inline juce::Image makeSheet (int width, int height, juce::Colour background)
{
    juce::Image sheet (juce::Image::ARGB, width, height, true);
    juce::Graphics (sheet).fillAll (background);
    return sheet;
}
}
