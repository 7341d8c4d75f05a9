#include "orvojuce/widgets/OrvoLed.h"
#include "tests/support/gui/GuiHarness.h"
#include "WidgetTestWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using orvojuce::OrvoLed;

namespace
{

const auto* const guiEnvironment = ::testing::AddGlobalTestEnvironment (new velt::test::GuiTestEnvironment);

/** A strip of frames, each filled with its own colour. */
juce::Image makeStrip (const std::vector<juce::Colour>& colours, int width, int frameHeight)
{
    juce::Image strip (juce::Image::ARGB, width, frameHeight * (int) colours.size(), true);
    juce::Graphics g (strip);

    for (size_t i = 0; i < colours.size(); ++i)
    {
        g.setColour (colours[i]);
        g.fillRect (0, (int) i * frameHeight, width, frameHeight);
    }

    return strip;
}

TEST (OrvoLedFrames, ValueSelectsATruncatedFrameWithinTheStrip)
{
    struct Case { int frames; float value; int frame; };
    const std::vector<Case> cases = {
        { 101, 0.0f, 0 }, { 101, 0.5f, 50 }, { 101, 0.999f, 100 }, { 101, 1.0f, 100 },
        { 101, 1.7f, 100 }, { 101, -0.2f, 0 }, { 101, 0.0099f, 0 }, { 101, 0.01f, 1 },
        { 3, 0.34f, 1 }, { 3, 0.33f, 0 }, { 3, 0.67f, 2 }, { 1, 0.9f, 0 },
        { 101, 1.0e30f, 100 }, { 101, -1.0e30f, 0 },
        { 101, std::numeric_limits<float>::quiet_NaN(), 0 },
        { 0, 0.5f, 0 },   // a strip counts at least one frame
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("frames " + std::to_string (c.frames) + ", value " + std::to_string (c.value));
        OrvoLed led ({}, c.frames);
        EXPECT_GE (led.numFrames, 1);
        led.setValue (c.value);
        EXPECT_EQ (led.getFrameIndex(), c.frame);
    }
}

TEST (OrvoLedPaint, DrawsTheChosenFrameStretchedOverTheComponent)
{
    // Three frames of 10 pixels in an image 30 high, drawn into a 40 × 40 LED.
    const std::vector<juce::Colour> colours = { juce::Colours::red, juce::Colours::lime, juce::Colours::blue };
    OrvoLed led (makeStrip (colours, 8, 10), 3);
    led.setSize (40, 40);

    const std::vector<std::pair<float, int>> cases = { { 0.0f, 0 }, { 0.34f, 1 }, { 0.9f, 2 }, { 2.0f, 2 } };

    for (const auto& [value, frame] : cases)
    {
        led.setValue (value);
        const auto image = led.createComponentSnapshot (led.getLocalBounds());

        for (auto point : { juce::Point<int> (1, 1), juce::Point<int> (20, 20), juce::Point<int> (38, 38) })
            EXPECT_EQ (image.getPixelAt (point.x, point.y), colours[(size_t) frame]) << "value " << value;
    }

    OrvoLed empty ({}, 3);
    empty.setSize (10, 10);
    EXPECT_EQ (empty.createComponentSnapshot (empty.getLocalBounds()).getPixelAt (5, 5).getAlpha(), 0)
        << "a null image draws nothing";
}

struct CountingLed : OrvoLed
{
    using OrvoLed::OrvoLed;
    void paint (juce::Graphics& g) override { ++paints; OrvoLed::paint (g); }
    int paints = 0;
};

TEST (OrvoLedPaint, RepaintsOnlyWhenTheValueChanges)
{
    // A neighbour counts the repaints the display asks for on its own (exposure, focus):
    // those reach both, while a value change repaints the LED alone.
    struct Neighbour : juce::Component
    {
        void paint (juce::Graphics&) override { ++paints; }
        int paints = 0;
    };

    velt::test::WidgetTestWindow window;
    CountingLed led (makeStrip ({ juce::Colours::black, juce::Colours::white }, 4, 4), 2);
    Neighbour neighbour;
    led.setBounds (10, 10, 20, 20);
    neighbour.setBounds (100, 10, 20, 20);
    window.addAndMakeVisible (led);
    window.addAndMakeVisible (neighbour);
    ASSERT_TRUE (velt::test::pumpUntil ([&] { return led.paints > 0; }));
    velt::test::pumpFor (100);

    for (float value : { 0.7f, 0.7f, 0.2f, 0.2f, 0.2f })
    {
        const int before = led.paints;
        const int neighbourBefore = neighbour.paints;
        const bool changes = value != led.getValue();
        led.setValue (value);

        if (changes)
        {
            EXPECT_TRUE (velt::test::pumpUntil ([&] { return led.paints > before; }));
        }
        else
        {
            velt::test::pumpFor (100);
            EXPECT_LE (led.paints - before, neighbour.paints - neighbourBefore) << "same value " << value;
        }
    }
}

TEST (OrvoLedMouse, PressAndReleaseReachTheCallbacksWhenSet)
{
    velt::test::WidgetTestWindow window;
    OrvoLed led ({}, 3);
    led.setBounds (10, 10, 20, 20);
    window.addAndMakeVisible (led);

    window.click ({ 15, 15 }); // no callbacks set: nothing happens

    std::vector<juce::String> events;
    led.onMouseDown = [&] (const juce::MouseEvent& e) { events.push_back ("down " + e.getPosition().toString()); };
    led.onMouseUp = [&] (const juce::MouseEvent& e) { events.push_back ("up " + e.getPosition().toString()); };
    window.click ({ 15, 15 });

    EXPECT_EQ (events, (std::vector<juce::String> { "down 5, 5", "up 5, 5" }));
}

TEST (OrvoLedPicture, MeterAndRoutingStripsInTheirFrames)
{
    // A 101-frame meter strip (a bar that grows with the frame) and a three-frame strip.
    juce::Image meter (juce::Image::ARGB, 16, 101 * 64, true);
    {
        juce::Graphics g (meter);
        for (int f = 0; f < 101; ++f)
        {
            g.setColour (juce::Colour (0xff202020));
            g.fillRect (0, f * 64, 16, 64);
            const int h = f * 64 / 100;
            g.setColour (juce::Colour (0xff30c050));
            g.fillRect (2, f * 64 + 64 - h, 12, h);
        }
    }

    const auto routing = makeStrip ({ juce::Colour (0xffc03030), juce::Colour (0xff30c030), juce::Colour (0xff3050c0) }, 32, 32);

    struct Board : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff606060)); }
    } board;
    board.setSize (360, 150);
    std::vector<std::unique_ptr<OrvoLed>> leds;
    int x = 10;

    for (float value : { 0.0f, 0.25f, 0.5f, 0.999f, 1.5f })
    {
        auto& led = *leds.emplace_back (std::make_unique<OrvoLed> (meter, 101));
        led.setValue (value);
        led.setBounds (x, 10, 32, 128);
        board.addAndMakeVisible (led);
        x += 40;
    }

    for (float value : { 0.0f, 0.34f, 0.67f })
    {
        auto& led = *leds.emplace_back (std::make_unique<OrvoLed> (routing, 3));
        led.setValue (value);
        led.setBounds (x, 10, 48, 48);
        board.addAndMakeVisible (led);
        x += 56;
    }

    const auto shot = velt::test::Snapshot::of (board);
    shot.save();
    const auto& image = shot.getImage();
    EXPECT_EQ (image.getPixelAt (26, 136), juce::Colour (0xff202020)) << "value 0: empty meter";
    EXPECT_EQ (image.getPixelAt (186, 20), juce::Colour (0xff30c050)) << "value 1.5: full meter";
    EXPECT_EQ (image.getPixelAt (290, 34), juce::Colour (0xff30c030)) << "0.34 of three: frame 1";
}

} // namespace
