// The comment panel through the real editor, the loading overlay and the LED.

#include "editor/VeltAudioProcessorEditor.h"
#include "editor/services/VeltLookAndFeel.h"
#include "editor/shell/LoadingComponent.h"
#include "editor/shell/MacInfoComponent.h"
#include "editor/shell/VeltLed.h"
#include "tests/support/gui/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
using velt::test::ProcessorHarness;
using velt::test::Snapshot;

std::vector<MacInfoComponent*> commentPanels (juce::Component& root)
{
    std::vector<MacInfoComponent*> panels;

    for (auto* child : root.getChildren())
        if (auto* panel = dynamic_cast<MacInfoComponent*> (child))
            panels.push_back (panel);

    return panels;
}

struct ModifiedCounter : VeltAudioProcessor::Listener
{
    void programModifiedChanged (bool) override { ++count; }
    int count = 0;
};

bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

TEST (CommentPanel, EditsTheCommentWithoutNotifying)
{
    ProcessorHarness processor ({ true, true, false });
    processor->setProgramComment ("Warm pad");
    auto& editor = processor.openEditor();
    auto& root = *editor.getCurrentRoot();

    editor.showInfoPanel (true);
    editor.showInfoPanel (true);
    auto panels = commentPanels (root);
    ASSERT_EQ (panels.size(), 1u);
    auto& panel = *panels[0];
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 1752, 888));
    EXPECT_EQ (panel.getCloseButton().getBounds(), juce::Rectangle<int> (16, 16, 32, 32));
    EXPECT_EQ (panel.getTitleLabel().getBounds(), juce::Rectangle<int> (56, 16, 1672, 32));
    EXPECT_EQ (panel.getCommentEditor().getBounds(), juce::Rectangle<int> (16, 56, 1720, 224));
    EXPECT_EQ (panel.getCommentEditor().getText(), "Warm pad");

    ModifiedCounter modified;
    processor->addProcessorListener (&modified);

    auto& comment = panel.getCommentEditor();
    comment.setText ("Warm pad, slow attack", true);
    comment.moveCaretToEnd();
    comment.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    velt::test::pumpFor();
    EXPECT_EQ (comment.getText(), "Warm pad, slow attack");
    EXPECT_EQ (processor->getProgramComment(), "Warm pad, slow attack");
    EXPECT_EQ (modified.count, 0);

    const auto shot = Snapshot::of (panel, 0.5f);
    shot.save();
    EXPECT_EQ (shot.at (800, 400), juce::Colour (0xff323e44));

    // The close button deletes the panel from inside its own click.
    panel.getCloseButton().triggerClick();
    velt::test::pumpFor();
    EXPECT_TRUE (commentPanels (root).empty());

    editor.showInfoPanel (true);
    ASSERT_EQ (commentPanels (root).size(), 1u);
    EXPECT_EQ (commentPanels (root)[0]->getCommentEditor().getText(), "Warm pad, slow attack");
    EXPECT_EQ (modified.count, 0);
    processor->removeProcessorListener (&modified);

    editor.showInfoPanel (false);
    editor.showInfoPanel (false);
    EXPECT_TRUE (commentPanels (root).empty());
}

TEST (CommentPanel, OpensOverTheCompactRootAtFullSize)
{
    ProcessorHarness processor ({ true, true, false });
    auto& editor = processor.openEditor();
    processor->setMobileEditor (true);
    auto& root = *editor.getCurrentRoot();
    ASSERT_EQ (root.getWidth(), 568);

    editor.showInfoPanel (true);
    const auto panels = commentPanels (root);
    ASSERT_EQ (panels.size(), 1u);
    EXPECT_EQ (panels[0]->getBounds(), juce::Rectangle<int> (0, 0, 1752, 888));
}

struct DefaultLookAndFeel
{
    DefaultLookAndFeel() { juce::Desktop::getInstance().setDefaultLookAndFeel (&lookAndFeel); }
    ~DefaultLookAndFeel() { juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr); }
    VeltLookAndFeel lookAndFeel;
};

TEST (LoadingOverlay, PlacesTheMessageAndTheSpinner)
{
    velt::test::GuiSession session;
    DefaultLookAndFeel lookAndFeel;

    juce::Component ground;
    ground.setSize (LoadingComponent::designWidth, LoadingComponent::designHeight);

    struct Grey : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff808080)); }
    } grey;
    grey.setBounds (ground.getLocalBounds());
    ground.addAndMakeVisible (grey);

    LoadingComponent overlay;
    ground.addAndMakeVisible (overlay);
    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (0, 0, 640, 320));
    EXPECT_EQ (overlay.getMessageLabel().getBounds(), juce::Rectangle<int> (16, 72, 608, 56));
    EXPECT_EQ (overlay.getProgressBar().getBounds(), juce::Rectangle<int> (288, 144, 64, 64));
    EXPECT_TRUE (overlay.getMessageLabel().getText().startsWith ("Getting ready to play beautiful sounds...\n"));

    velt::test::pumpFor (100);
    const auto shot = Snapshot::of (ground);
    shot.save();
    // Grey under black at three quarters: 0x80 * 0x3f / 0xff.
    EXPECT_TRUE (near (shot.at (4, 300), juce::Colour (0xff202020), 2)) << shot.at (4, 300).toDisplayString (true);
}

TEST (VeltLed, BrightnessFollowsTheValueWithinItsRange)
{
    velt::test::GuiSession session;

    struct Probe
    {
        float value;
        juce::uint8 alpha;
    };

    const Probe probes[] = { { 0.0f, 0 }, { 0.5f, 128 }, { 1.0f, 255 }, { -1.0f, 0 }, { 2.0f, 255 } };
    juce::Component row;
    row.setSize (5 * 40, 40);
    std::vector<std::unique_ptr<VeltLed>> leds;

    for (const auto& probe : probes)
    {
        SCOPED_TRACE (probe.value);
        auto led = std::make_unique<VeltLed>();
        led->setLitColour (juce::Colour (0xff00c000));
        led->setValue (probe.value);
        led->setBounds ((int) leds.size() * 40, 0, 40, 40);
        row.addAndMakeVisible (*led);

        const auto shot = Snapshot::of (*led);
        const auto green = juce::Colour (0xff000000).interpolatedWith (juce::Colour (0xff00c000), (float) probe.alpha / 255.0f);
        EXPECT_TRUE (near (shot.at (20, 20), green, 2)) << shot.at (20, 20).toDisplayString (true);
        EXPECT_EQ (shot.at (1, 1).getAlpha(), 0);
        leds.push_back (std::move (led));
    }

    Snapshot::of (row, 2.0f).save();

    // A strip of no frames draws nothing; a strip of two frames draws the frame for the value.
    juce::Image strip (juce::Image::ARGB, 4, 8, true);
    juce::Graphics (strip).fillRect (0, 4, 4, 4);

    struct StripCase
    {
        int frames;
        float value;
        juce::uint8 alpha;
    };

    for (const auto& c : { StripCase { 0, 0.5f, 0 }, StripCase { 2, 0.2f, 0 }, StripCase { 2, 0.7f, 255 } })
    {
        SCOPED_TRACE (c.frames);
        VeltLed led;
        led.setFilmStrip (strip, c.frames);
        led.setValue (c.value);
        led.setSize (8, 8);
        EXPECT_EQ (Snapshot::of (led).at (4, 4).getAlpha(), c.alpha);
    }
}
}
