#include "editor/services/VeltLookAndFeel.h"
#include "tests/editor/services/Artifacts.h"
#include "tests/support/gui/GuiHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
const auto* const guiEnvironment = ::testing::AddGlobalTestEnvironment (new velt::test::GuiTestEnvironment);

const juce::Colour pageColour (0xff323e44);
const juce::Colour shade (0x40000000);

/** Fonts resolve through the desktop default look-and-feel in JUCE 7. */
class LookAndFeelTest : public ::testing::Test
{
protected:
    void SetUp() override { juce::Desktop::getInstance().setDefaultLookAndFeel (&lookAndFeel); }
    void TearDown() override { juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr); }

    VeltLookAndFeel lookAndFeel;
};

TEST_F (LookAndFeelTest, ValueTextsOfTheVariants)
{
    VeltLookAndFeelHz hz;
    VeltLookAndFeelSec sec;
    VeltLookAndFeelBpm bpm;

    struct Case
    {
        VeltLookAndFeel& variant;
        double value;
        const char* text;
    };

    // Below the variants' own ranges the sliders show one (Hz) or two (Sec) decimals.
    const Case cases[] = {
        { hz, 999.9, "999.9" },   { hz, 1000.0, "1.00k" },  { hz, 1500.0, "1.50k" },   { hz, 9999.0, "10.00k" },
        { hz, 10000.0, "10.0k" }, { hz, 12000.0, "12.0k" },
        { sec, 0.0005, "0ms" },   { sec, 0.25, "250ms" },   { sec, 0.999, "999ms" },   { sec, 1.5, "1.50s" },
        { sec, 9.999, "10.00s" }, { sec, 12.34, "12.3s" },  { sec, 99.99, "100.0s" },  { sec, 100.0, "100.00s" },
        { bpm, 0.0, "4/1" },      { bpm, 7.9, "1/2T" },     { bpm, 22.0, "1/128" },
        { bpm, -1.0, "4/1" },     { bpm, 23.0, "1/128" },
        { lookAndFeel, 12.5, "12.50" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.value) + " -> " + c.text);
        juce::Slider slider;
        slider.setRange (-100.0, 20000.0, 0.0);
        slider.setNumDecimalPlacesToDisplay (&c.variant == &hz ? 1 : 2);
        slider.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (c.variant.getSliderValueText (slider), juce::String (c.text));
    }
}

TEST_F (LookAndFeelTest, TabWidthsAndFonts)
{
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtBottom);
    bar.setLookAndFeel (&lookAndFeel);
    bar.setSize (568, 29);

    for (int i = 0; i < 8; ++i)
        bar.addTab ("TAB " + juce::String (i), juce::Colours::lightgrey, -1);

    EXPECT_EQ (lookAndFeel.getTabButtonBestWidth (*bar.getTabButton (3), 29), 71);

    juce::TabBarButton loose ("LOOSE", bar);
    EXPECT_EQ (lookAndFeel.getTabButtonBestWidth (loose, 29), 120);

    juce::TextButton button;
    const std::pair<int, float> buttonFonts[] = { { 40, 28.0f }, { 64, 28.0f }, { 30, 16.0f }, { 20, 12.0f } };

    for (const auto& [height, fontHeight] : buttonFonts)
        EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, height).getHeight(), fontHeight) << height;

    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 30.0f);
    EXPECT_EQ (lookAndFeel.getDefaultScrollbarWidth(), 24);
}

/** A page-coloured ground with knobs on it, as the pages show them. */
struct KnobPage : juce::Component
{
    juce::Slider& addKnob (juce::Rectangle<int> bounds, double value, juce::Colour thumb,
                           juce::LookAndFeel& knobLookAndFeel)
    {
        auto& knob = *knobs.emplace_back (std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag,
                                                                         juce::Slider::NoTextBox));
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 56, 15);
        knob.setRange (0.0, 10.0, 0.0);
        knob.setNumDecimalPlacesToDisplay (1);
        knob.setValue (value, juce::dontSendNotification);
        knob.setColour (juce::Slider::thumbColourId, thumb);
        knob.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
        knob.setLookAndFeel (&knobLookAndFeel);
        knob.setBounds (bounds);
        addAndMakeVisible (knob);
        return knob;
    }

    void paint (juce::Graphics& g) override { g.fillAll (pageColour); }

    std::vector<std::unique_ptr<juce::Slider>> knobs;
};

int maxChannelDifference (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}

TEST_F (LookAndFeelTest, RotaryKnobProbes)
{
    const juce::Colour red (0xffff0000);
    const auto shaded = pageColour.overlaidWith (shade);

    struct Case
    {
        const char* name;
        double value;
        bool enabled;
    };

    const Case cases[] = { { "minimum", 0.0, true }, { "maximum", 10.0, true }, { "disabled", 10.0, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KnobPage page;
        page.setSize (56, 56);
        auto& knob = page.addKnob ({ 0, 0, 56, 56 }, c.value, red, lookAndFeel);
        knob.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff00ff00));
        knob.setEnabled (c.enabled);
        const auto image = page.createComponentSnapshot (page.getLocalBounds(), true, 1.0f);
        velt::test::writeArtifact (image, "editor-services", juce::String ("knob-") + c.name);

        // Inside the ring, above the text: only the shade lies on the page.
        EXPECT_LE (maxChannelDifference (image.getPixelAt (28, 10), shaded), 2);

        // The ring at 3 o'clock, half-way through its width.
        const auto ring = image.getPixelAt (52, 28);

        if (c.value == 0.0)
            EXPECT_LE (maxChannelDifference (ring, shaded), 2) << "no value arc at the minimum";
        else if (c.enabled)
            EXPECT_GT (ring.getRed(), shaded.getRed() + 80);
        else
        {
            EXPECT_LE (maxChannelDifference (ring, juce::Colour::greyLevel (ring.getFloatRed())), 8) << "grey";
            EXPECT_GT (ring.getRed(), shaded.getRed() + 15);
        }

        // The outline runs along the outer edge of the ring over the whole range.
        auto outlineGreen = 0;

        for (int x = 52; x <= 55; ++x)
            outlineGreen = juce::jmax (outlineGreen, (int) image.getPixelAt (x, 28).getGreen());

        if (c.enabled)
            EXPECT_GT (outlineGreen, shaded.getGreen() + 60);
        else
            EXPECT_LT (outlineGreen, shaded.getGreen() + 40) << "the disabled outline is grey and thin";
    }
}

TEST_F (LookAndFeelTest, ATinyKnobDrawsItsSmallForm)
{
    KnobPage page;
    page.setSize (4, 4);
    page.addKnob ({ 0, 0, 4, 4 }, 5.0, juce::Colour (0xffff0000), lookAndFeel);
    const auto image = page.createComponentSnapshot (page.getLocalBounds(), true, 1.0f);

    // The normal form would only darken the page; the small form shows the thumb colour.
    auto reddest = 0;

    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            reddest = juce::jmax (reddest, image.getPixelAt (x, y).getRed() - image.getPixelAt (x, y).getGreen());

    EXPECT_GT (reddest, 20);
}

TEST_F (LookAndFeelTest, KnobGallery)
{
    VeltLookAndFeelHz hz;
    VeltLookAndFeelSec sec;
    VeltLookAndFeelBpm bpm;
    KnobPage page;
    page.setSize (6 * 72 + 8, 3 * 72 + 8);

    const juce::uint32 thumbs[] = { 0xff005fff, 0xff00ffff, 0xffff0000, 0xff00c000, 0xffffff00, 0xffff00ff };

    for (int i = 0; i < 6; ++i)
    {
        const auto value = 2.0 * i;
        page.addKnob ({ 8 + 72 * i, 8, 56, 56 }, value, juce::Colour (thumbs[i]), lookAndFeel);
        page.addKnob ({ 8 + 72 * i, 80, 56, 56 }, value, juce::Colour (thumbs[i]), lookAndFeel).setEnabled (false);
    }

    const std::pair<juce::LookAndFeel*, double> variants[] = { { &hz, 1500.0 }, { &sec, 0.25 }, { &bpm, 7.9 } };

    for (int i = 0; i < 3; ++i)
    {
        auto& knob = page.addKnob ({ 8 + 72 * i, 152, 56, 56 }, 0.0, juce::Colour (thumbs[i]), *variants[i].first);
        knob.setRange (0.0, 20000.0, 0.0);
        knob.setValue (variants[i].second, juce::dontSendNotification);
    }

    page.addKnob ({ 8 + 72 * 3 + 26, 152 + 26, 4, 4 }, 5.0, juce::Colour (0xffff0000), lookAndFeel);

    // For a reviewer: six thumb colours enabled and disabled, the three value texts, the small knob.
    velt::test::writeArtifact (page.createComponentSnapshot (page.getLocalBounds(), true, 2.0f), "editor-services",
                               "knob-gallery");
}
}
