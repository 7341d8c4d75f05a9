// The carousel with real pages: flick turns and snap backs, the rubber band at the ends, the
// "<" and ">" buttons, a held button stopping the flicks, and neighbours refreshed when
// they are prepared.

#include "editor/pages/IphoneEditorFrames.h"
#include "editor/pages/IphoneMasterEditor.h"
#include "editor/pages/IphoneOscEditor.h"
#include "tests/editor/pages/PageFixture.h"

namespace
{
using velt::test::centreOf;

/** Five pages: the four oscillators, then the master page. */
struct FivePageFrame : IphoneEditorFrameBase
{
    explicit FivePageFrame (VeltAudioProcessor& p) : IphoneEditorFrameBase (p)
    {
        for (int n = 0; n < 4; ++n)
            addPage (new IphoneOscEditor (p, this, n));

        addPage (new IphoneMasterEditor (p, this));
        showPage (0, false);
    }
};

/** The pages that are children of the frame and overlap its area. */
juce::Array<IphoneEditorBase*> pagesInside (const IphoneEditorFrameBase& frame)
{
    juce::Array<IphoneEditorBase*> inside;

    for (int i = 0; i < frame.getNumPages(); ++i)
    {
        auto* page = frame.getPage (i);

        if (page->getParentComponent() == &frame && page->isVisible() && page->getBounds().intersects (frame.getLocalBounds()))
            inside.add (page);
    }

    return inside;
}

/** Waits for the slides to end with the current page alone in the frame, at (0, 0). */
bool settles (const IphoneEditorFrameBase& frame)
{
    return velt::test::pumpUntil ([&frame]
                                  {
                                      auto* shown = frame.getPage (frame.getCurrentIndex());
                                      return pagesInside (frame) == juce::Array<IphoneEditorBase*> { shown }
                                             && shown->getPosition().isOrigin();
                                  },
                                  3000);
}

class Carousel : public velt::test::PageFixture
{
};

TEST_F (Carousel, AFlickTurnsPastAThirdOfTheWidthOrWhenFastAndSnapsBackOtherwise)
{
    struct Case
    {
        const char* what;
        int from;
        int distance;
        float velocity;
        int to;
    };

    const Case cases[] = {
        { "190 px left, slow", 0, -190, 0.0f, 1 },
        { "189 px left, slow", 0, -189, 0.0f, 0 },
        { "50 px left, fast", 0, -50, 0.06f, 1 },
        { "50 px right from the second page, fast the other way", 1, 50, -0.06f, 0 },
        { "100 px right on the first page", 0, 100, 0.0f, 0 },
        { "100 px left on the last page", 4, -100, -1.0f, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FivePageFrame frame (*processor);
        frame.showPage (c.from, false);

        frame.flickStarted();
        frame.flickMoved (c.distance);

        // The shown page follows the finger, at most 24 px past either end.
        const auto first = c.from == 0, last = c.from == frame.getNumPages() - 1;
        const auto followed = first ? juce::jmin (c.distance, 24) : last ? juce::jmax (c.distance, -24) : c.distance;
        EXPECT_EQ (frame.getPage (c.from)->getX(), followed);

        if (! first)
        {
            EXPECT_EQ (frame.getPage (c.from - 1)->getX(), followed - frame.getWidth());
        }

        if (! last)
        {
            EXPECT_EQ (frame.getPage (c.from + 1)->getX(), followed + frame.getWidth());
        }

        frame.flickEnded (c.distance, c.velocity);
        EXPECT_EQ (frame.getCurrentIndex(), c.to);
        EXPECT_TRUE (settles (frame));
        EXPECT_EQ (frame.getPreviousButton().isVisible(), c.to > 0);
        EXPECT_EQ (frame.getNextButton().isVisible(), c.to < frame.getNumPages() - 1);
    }
}

TEST_F (Carousel, TheMasterFrameHasNoButtonsAndAlwaysSnapsBack)
{
    IphoneMasterEditorFrame frame (*processor);
    ASSERT_EQ (frame.getNumPages(), 1);
    EXPECT_FALSE (frame.getPreviousButton().isVisible());
    EXPECT_FALSE (frame.getNextButton().isVisible());

    for (auto distance : { 100, -100, 300, -300 })
    {
        SCOPED_TRACE (distance);
        frame.flickStarted();
        frame.flickMoved (distance);
        EXPECT_EQ (frame.getPage (0)->getX(), juce::jlimit (-24, 24, distance));
        frame.flickEnded (distance, distance > 0 ? 1.0f : -1.0f);
        EXPECT_EQ (frame.getCurrentIndex(), 0);
        EXPECT_TRUE (settles (frame));
    }
}

TEST_F (Carousel, TheButtonsTurnAndAHeldButtonStopsTheFlicks)
{
    FivePageFrame frame (*processor);
    velt::test::putOnDesktop (frame);
    velt::test::MouseDriver mouse (frame);
    auto& next = frame.getNextButton();
    EXPECT_FALSE (frame.getPreviousButton().isVisible());
    EXPECT_TRUE (next.isVisible());

    mouse.click (centreOf (next), 1000);
    EXPECT_EQ (frame.getCurrentIndex(), 1);
    EXPECT_TRUE (settles (frame));
    EXPECT_TRUE (frame.getPreviousButton().isVisible());
    EXPECT_TRUE (next.isVisible());

    // Held down, ">" takes every flick report away, the end included.
    mouse.press (centreOf (next), 2000);
    frame.flickStarted();
    frame.flickMoved (-300);
    frame.flickEnded (-300, -1.0f);
    EXPECT_EQ (frame.getCurrentIndex(), 1);
    EXPECT_TRUE (frame.getPage (1)->getPosition().isOrigin());
    EXPECT_EQ (pagesInside (frame), juce::Array<IphoneEditorBase*> { frame.getPage (1) });
    mouse.release (centreOf (next), 2050);
    EXPECT_EQ (frame.getCurrentIndex(), 2);
    EXPECT_TRUE (settles (frame));

    mouse.click (centreOf (frame.getPreviousButton()), 3000);
    EXPECT_EQ (frame.getCurrentIndex(), 1);
    EXPECT_TRUE (settles (frame));

    // An animated turn to the page shown, or past either end, does nothing.
    for (auto index : { 1, -1, 5 })
    {
        frame.showPage (index, true);
        EXPECT_EQ (frame.getCurrentIndex(), 1);
        EXPECT_EQ (pagesInside (frame), juce::Array<IphoneEditorBase*> { frame.getPage (1) });
    }
}

TEST_F (Carousel, ANeighbourShowsTheCurrentValueWhenItIsPrepared)
{
    IphoneOscEditorFrame frame (*processor);
    constexpr int tuneKnob = 2;
    constexpr int osc2Tune = 11;

    // Written without telling anyone, so only the preparation can bring it to the page.
    auto* tune = dynamic_cast<juce::RangedAudioParameter*> (processor->getParameters()[osc2Tune]);
    velt::test::pumpFor();
    const auto shownBefore = frame.getPage (1)->getControlAs<juce::Slider> (tuneKnob)->getValue();
    const auto changed = shownBefore == -17.0 ? 23.0f : -17.0f;
    tune->setValue (tune->convertTo0to1 (changed));
    velt::test::pumpFor();
    EXPECT_EQ (frame.getPage (1)->getControlAs<juce::Slider> (tuneKnob)->getValue(), shownBefore);

    frame.flickStarted();
    velt::test::pumpFor();
    EXPECT_EQ (frame.getPage (1)->getControlAs<juce::Slider> (tuneKnob)->getValue(), changed);
    EXPECT_EQ (frame.getPage (1)->getX(), frame.getWidth());
    frame.flickEnded (0, 0.0f);
    EXPECT_TRUE (settles (frame));
}

TEST_F (Carousel, MidDragArtifact)
{
    IphoneOscEditorFrame frame (*processor);
    frame.flickStarted();
    frame.flickMoved (-100);
    velt::test::pumpFor();

    const auto shot = velt::test::Snapshot::of (frame);
    shot.save ("osc-frame-drag-100");
    // OSC 1 has moved 100 px left, its caption bar with it; OSC 2 follows at x = 468.
    EXPECT_GT (shot.at (340, 60).getBrightness(), 0.75f);
    EXPECT_EQ (shot.at (440, 60), juce::Colour (0xFF323E44));
    EXPECT_EQ (frame.getPage (0)->getX(), -100);
    EXPECT_EQ (frame.getPage (1)->getX(), 468);
}
}
