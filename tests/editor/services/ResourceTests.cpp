#include "Artwork.h"
#include "editor/services/VeltResources.h"
#include "tests/editor/services/Artifacts.h"
#include "tests/support/gui/GuiHarness.h"

#include <gtest/gtest.h>

namespace
{
const auto* const guiEnvironment = ::testing::AddGlobalTestEnvironment (new velt::test::GuiTestEnvironment);

using VeltResources::ButtonState;

const juce::Colour meterColour (0xff00ffbc);

juce::StringArray expectedNames()
{
    juce::StringArray names { VeltResources::unipolarMeterStrip, VeltResources::bipolarMeterStrip,
                              VeltResources::routingPicture, VeltResources::trashIcon };

    for (const auto* icon : VeltResources::buttonIcons)
        for (auto state : { ButtonState::normal, ButtonState::over, ButtonState::down })
            names.add (VeltResources::buttonImageName (icon, state));

    return names;
}

TEST (Resources, EveryImageIsEmbeddedAtItsSize)
{
    EXPECT_EQ (VeltResources::buttonImageName ("settings", ButtonState::over), "settings_button_over.png");

    auto embedded = VeltResources::getImageNames();
    auto expected = expectedNames();
    embedded.sort (false);
    expected.sort (false);
    EXPECT_EQ (embedded, expected);

    for (const auto& name : expected)
    {
        SCOPED_TRACE (name);
        const auto image = VeltResources::getImage (name);
        ASSERT_TRUE (image.isValid());
        const auto size = name.startsWith ("meter_") ? juce::Point<int> (280, 1212)
                        : name == VeltResources::routingPicture ? juce::Point<int> (704, 672)
                                                                : juce::Point<int> (128, 128);
        EXPECT_EQ (image.getWidth(), size.x);
        EXPECT_EQ (image.getHeight(), size.y);
        EXPECT_TRUE (image.hasAlphaChannel());
    }

    EXPECT_FALSE (VeltResources::getImage ("missing.png").isValid());

    const auto settings = VeltResources::getButtonImages ("settings");
    EXPECT_TRUE (settings.normal.isValid() && settings.over.isValid() && settings.down.isValid());
}

/** The lit columns of one row, as [first, last]; {-1, -1} when none is lit. */
juce::Range<int> litColumns (const juce::Image& strip, int row)
{
    int first = -1, last = -1;

    for (int x = 0; x < strip.getWidth(); ++x)
    {
        const auto pixel = strip.getPixelAt (x, row);

        if (pixel.getAlpha() == 255 && pixel.getARGB() == meterColour.getARGB())
        {
            if (first < 0)
                first = x;

            last = x;
        }
        else
            EXPECT_EQ (pixel.getAlpha(), 0) << "x " << x << ", row " << row;
    }

    return { first, last };
}

TEST (Resources, MeterStripFrames)
{
    const auto unipolar = VeltResources::getImage (VeltResources::unipolarMeterStrip);
    const auto bipolar = VeltResources::getImage (VeltResources::bipolarMeterStrip);

    struct Case
    {
        int frame;
        juce::Range<int> unipolarLit, bipolarLit;
    };

    // Frame n lies in rows 12n .. 12n + 11; row 12n + 6 is its middle.
    const Case cases[] = {
        { 0, { 0, 1 }, { 0, 141 } },
        { 50, { 0, 139 }, { 138, 141 } },
        { 100, { 0, 279 }, { 138, 279 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frame);
        const auto row = 12 * c.frame + 6;
        const auto lit = litColumns (unipolar, row);
        EXPECT_EQ (lit.getStart(), 0);
        EXPECT_NEAR (lit.getEnd(), c.unipolarLit.getEnd(), 2) << "about n percent of the width";
        EXPECT_EQ (litColumns (bipolar, row), c.bipolarLit);
    }

    // Frames are separated by a transparent row.
    EXPECT_EQ (litColumns (unipolar, 12 * 100), juce::Range<int> (-1, -1));
}

TEST (Resources, RoutingFramesDiffer)
{
    const auto picture = VeltResources::getImage (VeltResources::routingPicture);
    juce::Image frames[3];

    for (int i = 0; i < 3; ++i)
        frames[i] = picture.getClippedImage ({ 0, 224 * i, 704, 224 });

    auto differingPixels = [] (const juce::Image& a, const juce::Image& b)
    {
        int count = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

        return count;
    };

    EXPECT_GT (differingPixels (frames[0], frames[1]), 500);
    EXPECT_GT (differingPixels (frames[1], frames[2]), 500);
    EXPECT_GT (differingPixels (frames[0], frames[2]), 500);

    // White on transparent: the ground between the boxes is clear.
    EXPECT_EQ (picture.getPixelAt (2, 200).getAlpha(), 0);
}

/** The image as it comes back from a PNG file: stored unpremultiplied, faint pixels round. */
juce::Image throughPng (const juce::Image& image)
{
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (image, png);
    return juce::PNGImageFormat::loadFrom (png.getData(), png.getDataSize());
}

TEST (Resources, CommittedImagesAreTheGeneratorsOutput)
{
    for (const auto& picture : Artwork::drawAll())
    {
        SCOPED_TRACE (picture.fileName);
        const auto committed = VeltResources::getImage (picture.fileName);
        const auto drawn = throughPng (picture.image);
        ASSERT_TRUE (committed.isValid());
        ASSERT_EQ (committed.getBounds(), drawn.getBounds());

        int differing = 0;

        for (int y = 0; y < committed.getHeight(); ++y)
            for (int x = 0; x < committed.getWidth(); ++x)
                differing += committed.getPixelAt (x, y) != drawn.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0) << "run velt-genresources resources/images";
    }
}

TEST (Resources, Sheets)
{
    // For a reviewer: every icon in its three states, on the desktop root's ground.
    const auto icons = (int) VeltResources::buttonIcons.size();
    auto sheet = velt::test::makeSheet (3 * 136 + 8, (icons + 1) * 136 + 8, juce::Colour (0xff242424));
    {
        juce::Graphics g (sheet);

        for (int i = 0; i < icons; ++i)
        {
            const auto images = VeltResources::getButtonImages (VeltResources::buttonIcons[(size_t) i]);
            g.drawImageAt (images.normal, 8, 8 + 136 * i);
            g.drawImageAt (images.over, 8 + 136, 8 + 136 * i);
            g.drawImageAt (images.down, 8 + 272, 8 + 136 * i);
        }

        g.setColour (juce::Colour (0xff323e44));
        g.fillRect (8, 8 + 136 * icons, 128, 128);
        g.drawImageAt (VeltResources::getImage (VeltResources::trashIcon), 8, 8 + 136 * icons);
        g.setColour (juce::Colour (0xff00ffbf));
        g.fillRect (8 + 136, 8 + 136 * icons, 128, 128);
        g.drawImageAt (VeltResources::getImage (VeltResources::trashIcon), 8 + 136, 8 + 136 * icons);
    }
    velt::test::writeArtifact (sheet, "editor-services", "icon-sheet");

    for (const auto* name : { VeltResources::unipolarMeterStrip, VeltResources::bipolarMeterStrip,
                              VeltResources::routingPicture })
    {
        const auto image = VeltResources::getImage (name);
        auto onGround = velt::test::makeSheet (image.getWidth(), image.getHeight(), juce::Colour (0xff323e44));
        juce::Graphics (onGround).drawImageAt (image, 0, 0);
        velt::test::writeArtifact (onGround, "editor-services", juce::String (name).upToLastOccurrenceOf (".", false, false));
    }
}
}
