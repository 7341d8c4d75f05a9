// The effect tab strip: its indicators, what repaints them, the clicks they take, the tab
// widths and a picture for a reviewer.

#include "editor/pages/IphoneEffectEditors.h"
#include "editor/pages/IphoneExciterEditor.h"
#include "editor/pages/VeltFxTabbedComponent.h"
#include "tests/editor/pages/PageFixture.h"

#include <array>

namespace
{
using velt::test::Snapshot;

const juce::Colour lit (0xFFFF0000);
const juce::Colour dark (0xFF8B0000);
const juce::Colour tabColour (0xFFD3D3D3);

/** The strip as the desktop root sets it up: 568 x 173, a bar 30 deep, the six effect tabs
    over the given pages, the first one current. */
void setUpLikeTheDesktop (VeltFxTabbedComponent& strip, std::array<juce::Component*, 6> pages)
{
    const char* const names[] = { "EXCITER", "PHASER", "CHORUS", "DELAY 1", "DELAY 2", "REVERB" };
    strip.setTabBarDepth (30);
    strip.setIndent (0);
    strip.setOutline (0);

    for (size_t i = 0; i < pages.size(); ++i)
        strip.addTab (TRANS (names[i]), tabColour, pages[i], true);

    strip.setCurrentTabIndex (0);
    strip.setSize (568, 173);
}

/** Counts the repaints asked of a component, in place of its painting. */
struct RepaintProbe : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return ++repaints > 0; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++repaints > 0; }
    void releaseResources() override {}

    int repaints = 0;
};

class FxTabStrip : public velt::test::PageFixture
{
protected:
    FxTabStrip()
    {
        setUpLikeTheDesktop (strip, { new juce::Component(), new juce::Component(), new juce::Component(),
                                      new juce::Component(), new juce::Component(), new juce::Component() });
    }

    VeltFxTabbedComponent::CustomTabButton& indicatorOf (int tab)
    {
        return *dynamic_cast<VeltFxTabbedComponent::CustomTabButton*> (strip.getTabbedButtonBar().getTabButton (tab)->getExtraComponent());
    }

    juce::Colour indicatorColour (int tab) { return Snapshot::of (indicatorOf (tab)).at (5, 15); }

    VeltFxTabbedComponent strip;
};

TEST_F (FxTabStrip, IndicatorsStartDarkAndLightWhenTheirOwnerSwitchesThem)
{
    for (int tab = 0; tab < 6; ++tab)
    {
        SCOPED_TRACE (tab);
        auto* button = strip.getTabbedButtonBar().getTabButton (tab);
        EXPECT_EQ (button->getExtraComponentPlacement(), juce::TabBarButton::beforeText);
        EXPECT_EQ (button->getWidth(), 94);
        EXPECT_EQ (indicatorOf (tab).getWidth(), 10);
        EXPECT_FALSE (strip.getTabIndicator (tab));
        EXPECT_EQ (indicatorColour (tab), dark);
    }

    strip.setTabIndicator (2, true);
    EXPECT_TRUE (strip.getTabIndicator (2));
    EXPECT_EQ (indicatorColour (2), lit);
    EXPECT_EQ (indicatorColour (1), dark);
    // The bar leaves a margin of 2 at the sides and 3 at the top and bottom.
    const auto shot = Snapshot::of (indicatorOf (2));
    EXPECT_EQ (shot.at (1, 15).getAlpha(), 0);
    EXPECT_EQ (shot.at (5, 2).getAlpha(), 0);
    EXPECT_EQ (shot.at (2, 3), lit);

    // Tabs that do not exist change nothing and read as off.
    for (auto tab : { 6, -1 })
    {
        strip.setTabIndicator (tab, true);
        EXPECT_FALSE (strip.getTabIndicator (tab));
    }

    for (int tab = 0; tab < 6; ++tab)
        EXPECT_EQ (strip.getTabIndicator (tab), tab == 2);
}

TEST_F (FxTabStrip, OnlyAChangeOfStateRepaintsAnIndicator)
{
    auto* probe = new RepaintProbe();
    indicatorOf (3).setCachedComponentImage (probe);
    probe->repaints = 0; // installing it repaints once

    strip.setTabIndicator (3, true);
    strip.setTabIndicator (3, true);
    EXPECT_EQ (probe->repaints, 1);
    strip.setTabIndicator (3, false);
    EXPECT_EQ (probe->repaints, 2);
    strip.setTabIndicator (4, true);
    EXPECT_EQ (probe->repaints, 2);
}

TEST_F (FxTabStrip, AClickOnAnIndicatorKeepsTheTabAndOneOnTheTextSwitchesIt)
{
    velt::test::putOnDesktop (strip);
    velt::test::MouseDriver mouse (strip);
    auto& indicator = indicatorOf (2);
    const auto onIndicator = strip.getLocalPoint (&indicator, indicator.getLocalBounds().getCentre()).toFloat();
    auto* button = strip.getTabbedButtonBar().getTabButton (2);
    const auto onText = strip.getLocalPoint (button, button->getLocalBounds().getCentre()).toFloat();
    ASSERT_EQ (strip.getComponentAt (onIndicator.roundToInt()), &indicator);

    mouse.click (onIndicator, 1000);
    EXPECT_EQ (strip.getCurrentTabIndex(), 0);
    mouse.click (onText, 2000);
    EXPECT_EQ (strip.getCurrentTabIndex(), 2);
}

TEST_F (FxTabStrip, Artifact)
{
    VeltFxTabbedComponent withPages;
    auto& p = *processor;
    setUpLikeTheDesktop (withPages, { new IphoneExciterEditor (p, nullptr), new IphonePhaserEditor (p, nullptr),
                                      new IphoneChorusEditor (p, nullptr), new IphoneDelayEditor (p, nullptr, 0),
                                      new IphoneDelayEditor (p, nullptr, 1), new IphoneReverbEditor (p, nullptr) });

    const bool lights[] = { true, false, true, true, false, true };

    for (int tab = 0; tab < 6; ++tab)
        withPages.setTabIndicator (tab, lights[tab]);

    velt::test::pumpFor();
    const auto shot = Snapshot::of (withPages);
    shot.save ("mixed-indicators");
    EXPECT_EQ (shot.at (2, 140), juce::Colour (0xFF323E44));

    for (int tab = 0; tab < 6; ++tab)
    {
        auto* indicator = withPages.getTabbedButtonBar().getTabButton (tab)->getExtraComponent();
        const auto centre = withPages.getLocalPoint (indicator, indicator->getLocalBounds().getCentre());
        EXPECT_EQ (shot.at (centre.x, centre.y), lights[tab] ? lit : dark) << tab;
    }
}
}
