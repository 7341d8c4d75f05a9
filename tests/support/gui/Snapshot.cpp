#include "tests/support/gui/GuiHarness.h"

#include <gtest/gtest.h>

namespace velt::test
{
namespace
{
    // Test names of parameterised tests hold "/", which must not open a folder.
    juce::String fileNamePart (const char* text)
    {
        return juce::String (text).replaceCharacters ("/\\: ", "____");
    }
}

Snapshot Snapshot::of (juce::Component& component, float scale)
{
    return Snapshot (component.createComponentSnapshot (component.getLocalBounds(), true, scale));
}

juce::File Snapshot::save (const juce::String& name) const
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto suite = test != nullptr ? fileNamePart (test->test_suite_name()) : juce::String ("NoSuite");
    auto fileName = test != nullptr ? fileNamePart (test->name()) : juce::String ("NoTest");

    if (name.isNotEmpty())
        fileName << "-" << fileNamePart (name.toRawUTF8());

    const auto folder = juce::File (VELT_ARTIFACT_DIR).getChildFile (suite);
    const auto file = folder.getChildFile (fileName + ".png");

    if (! folder.createDirectory())
        return {};

    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        return {};

    return file;
}

juce::Colour Snapshot::at (int x, int y) const
{
    if (! image.isValid() || ! juce::isPositiveAndBelow (x, image.getWidth()) || ! juce::isPositiveAndBelow (y, image.getHeight()))
        return juce::Colours::transparentBlack;

    return image.getPixelAt (x, y);
}
}
