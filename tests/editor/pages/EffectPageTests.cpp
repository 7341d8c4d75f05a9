// The exciter and effect pages: their tables against the pages' bindings and places, the
// processor's global effect bypass, knob travel and value texts, placement at another width,
// the FX frame, and the pictures for a reviewer.

#include "editor/pages/IphoneEditorFrames.h"
#include "editor/pages/IphoneEffectEditors.h"
#include "editor/pages/IphoneExciterEditor.h"
#include "tests/editor/pages/PageFixture.h"

#include <functional>
#include <memory>
#include <vector>

namespace
{
using velt::test::centreOf;
using velt::test::ParameterProbe;
using velt::test::Snapshot;

const juce::Colour pageGround (0xFF323E44);

using PageMaker = std::function<std::unique_ptr<IphoneEditorBase> (VeltAudioProcessor&)>;

template <typename Page, typename... Extra>
PageMaker maker (Extra... extra)
{
    return [=] (VeltAudioProcessor& p) { return std::make_unique<Page> (p, nullptr, extra...); };
}

struct Row
{
    int parameter; // -1: unbound
    juce::Rectangle<int> bounds; // at the standard width
};

// Rows by kind: a knob on parameter at x, a caption or title of the given width, a BYPASS.
Row knobAt (int parameter, int x) { return { parameter, { x, 80, 56, 56 } }; }
Row captionAt (int x, int width) { return { -1, { x, 48, width, 24 } }; }
Row titleAt (int x, int width) { return { -1, { x, 8, width, 24 } }; }
Row bypassOn (int parameter) { return { parameter, { 120, 8, 96, 24 } }; }

struct PageExpectation
{
    const char* name;
    PageMaker make;
    int first; // -1: no effect of the chain
    const char* title;
    int titleRow;
    bool boldTitle;
    std::vector<Row> rows;
};

// The pages' tables in creation order, as the pages are specified.
std::vector<PageExpectation> pageTables()
{
    return {
        { "exciter", maker<IphoneExciterEditor>(), -1, "EXCITER", 0, true,
          { titleAt (8, 112), titleAt (240, 128), knobAt (123, 56), knobAt (124, 156), knobAt (125, 256),
            knobAt (126, 356), knobAt (127, 456), captionAt (40, 88), captionAt (140, 88), captionAt (240, 88),
            captionAt (340, 88), captionAt (440, 88) } },
        { "phaser", maker<IphonePhaserEditor>(), 200, "PHASER", 8, false,
          { bypassOn (200), knobAt (201, 56), knobAt (202, 156), knobAt (203, 256), knobAt (204, 356),
            knobAt (205, 456), captionAt (48, 72), captionAt (152, 64), titleAt (8, 150), captionAt (236, 96),
            captionAt (340, 88), captionAt (448, 72) } },
        { "chorus", maker<IphoneChorusEditor>(), 206, "CHORUS", 0, false,
          { titleAt (8, 150), bypassOn (206), knobAt (207, 56), knobAt (208, 256), knobAt (209, 456),
            captionAt (40, 88), captionAt (240, 88), captionAt (440, 88) } },
        { "delay 1", maker<IphoneDelayEditor> (0), 210, "DELAY 1", 0, false,
          { titleAt (8, 150), knobAt (211, 56), knobAt (212, 156), knobAt (213, 256), knobAt (214, 356),
            bypassOn (210), captionAt (40, 88), captionAt (140, 88), captionAt (240, 88), captionAt (340, 88),
            knobAt (215, 456), captionAt (440, 88) } },
        { "delay 2", maker<IphoneDelayEditor> (1), 216, "DELAY 2", 0, false,
          { titleAt (8, 150), knobAt (217, 56), knobAt (218, 156), knobAt (219, 256), knobAt (220, 356),
            bypassOn (216), captionAt (40, 88), captionAt (140, 88), captionAt (240, 88), captionAt (340, 88),
            knobAt (221, 456), captionAt (440, 88) } },
        { "reverb", maker<IphoneReverbEditor>(), 222, "REVERB", 9, false,
          { captionAt (40, 88), knobAt (226, 456), knobAt (223, 56), knobAt (224, 188), knobAt (225, 324),
            bypassOn (222), captionAt (180, 72), captionAt (308, 88), captionAt (440, 88), titleAt (8, 150) } },
    };
}

/** The controls the global bypass turns off: the BYPASS toggle and the knobs. */
bool isGated (juce::Component* control)
{
    return dynamic_cast<juce::Slider*> (control) != nullptr || dynamic_cast<juce::ToggleButton*> (control) != nullptr;
}

/** A page of an effect the processor does not have, on the phaser's table, following a
    global flag the processor does not hold. */
struct UnknownEffectPage : IphoneEffectPage
{
    explicit UnknownEffectPage (VeltAudioProcessor& p) : IphoneEffectPage (p, nullptr, "VELT Flanger", 7, phaserPageLayout) {}
};

class EffectPages : public velt::test::PageFixture
{
protected:
    void clearGlobalBypasses()
    {
        for (int e = 0; e < 5; ++e)
            processor->setFxBypass (e, false);
    }

    /** Whether every BYPASS toggle and knob is enabled as expected; labels always are. */
    static void expectGate (const IphoneEditorBase& page, bool enabled)
    {
        for (int row = 0; row < page.getNumControls(); ++row)
        {
            auto* control = page.getControl (row);
            EXPECT_EQ (control->isEnabled(), isGated (control) ? enabled : true) << "row " << row;
        }
    }

    juce::Slider* knobBoundTo (const IphoneEditorBase& page, int parameter)
    {
        for (int row = 0; row < page.getNumControls(); ++row)
            if (auto* knob = page.getControlAs<juce::Slider> (row); knob != nullptr && page.getBoundParameterIndex (knob) == parameter)
                return knob;

        ADD_FAILURE() << "no knob on " << parameter;
        return nullptr;
    }

    static juce::String valueText (juce::Slider& knob)
    {
        return dynamic_cast<VeltLookAndFeel&> (knob.getLookAndFeel()).getSliderValueText (knob);
    }
};

TEST_F (EffectPages, PagesFindTheirEffectByNameAndBindTheRowsOfTheirTables)
{
    for (const auto& expected : pageTables())
    {
        SCOPED_TRACE (expected.name);
        auto page = expected.make (*processor);
        ASSERT_EQ (page->getNumControls(), (int) expected.rows.size());
        EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 0, 568, 143));

        if (auto* effectPage = dynamic_cast<IphoneEffectPage*> (page.get()))
            EXPECT_EQ (effectPage->getFirstParameterIndex(), expected.first);
        else
            EXPECT_EQ (expected.first, -1);

        for (int row = 0; row < page->getNumControls(); ++row)
        {
            const auto& want = expected.rows[(size_t) row];
            auto* control = page->getControl (row);
            EXPECT_EQ (page->getBoundParameterIndex (control), want.parameter) << "row " << row;
            EXPECT_EQ (control->getBounds(), want.bounds) << "row " << row;
        }

        auto* title = page->getControlAs<juce::Label> (expected.titleRow);
        ASSERT_NE (title, nullptr);
        EXPECT_EQ (title->getText(), expected.title);
        EXPECT_EQ (title->getY(), 8);
        EXPECT_EQ (title->getFont().isBold(), expected.boldTitle);
    }

    // The delay's title carries its number in every language; the other texts translate.
    EXPECT_FALSE (delayPageLayout (1, 216).controls[0].translated);
    EXPECT_TRUE (chorusPageLayout (206).controls[0].translated);
}

TEST_F (EffectPages, AnEffectTheProcessorDoesNotKnowBindsNothingAndAFlagItDoesNotHoldReadsOff)
{
    for (const auto& layout : { phaserPageLayout (-1), chorusPageLayout (-1), delayPageLayout (0, -1), reverbPageLayout (-1) })
        for (const auto& control : layout.controls)
            EXPECT_EQ (control.parameter, ControlLayout::noParameter);

    for (int e = 0; e < 5; ++e)
        processor->setFxBypass (e, true);

    UnknownEffectPage page (*processor);
    velt::test::putOnDesktop (page);
    velt::test::MouseDriver mouse (page);
    EXPECT_EQ (page.getFirstParameterIndex(), -1);
    expectGate (page, true);

    ParameterProbe probe (*processor);
    auto* bypass = page.getControlAs<juce::ToggleButton> (0);
    mouse.click (centreOf (*bypass), 1000);
    EXPECT_TRUE (bypass->getToggleState());
    page.getControlAs<juce::Slider> (1)->setValue (7.0, juce::sendNotificationSync);
    velt::test::pumpFor();
    EXPECT_TRUE (probe.getWrittenIndices().isEmpty());

    for (int row = 0; row < page.getNumControls(); ++row)
        EXPECT_EQ (page.getBoundParameterIndex (page.getControl (row)), -1);

    clearGlobalBypasses();
}

TEST_F (EffectPages, TheGlobalBypassOfTheirOwnEffectDisablesTheControlsOfEffectPagesOnly)
{
    struct Case
    {
        const char* name;
        PageMaker make;
        int onBeforeBuild; // -1: none
        std::vector<std::pair<int, bool>> notices;
        bool enabled;
    };

    const Case cases[] = {
        { "chorus built bypassed", maker<IphoneChorusEditor>(), 1, {}, false },
        { "chorus switched back on", maker<IphoneChorusEditor>(), 1, { { 1, false } }, true },
        { "chorus, notice for delay 1", maker<IphoneChorusEditor>(), -1, { { 2, true } }, true },
        { "chorus bypassed, notice for delay 1", maker<IphoneChorusEditor>(), 1, { { 2, false } }, false },
        { "delay 2, notice for delay 1", maker<IphoneDelayEditor> (1), -1, { { 2, true } }, true },
        { "delay 2, its own notice", maker<IphoneDelayEditor> (1), -1, { { 2, true }, { 3, true } }, false },
        { "phaser", maker<IphonePhaserEditor>(), -1, { { 0, true } }, false },
        { "reverb", maker<IphoneReverbEditor>(), 4, {}, false },
        { "exciter", maker<IphoneExciterEditor>(), 0, { { 1, true }, { 2, true }, { 3, true }, { 4, true } }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clearGlobalBypasses();

        if (c.onBeforeBuild >= 0)
            processor->setFxBypass (c.onBeforeBuild, true);

        auto page = c.make (*processor);

        for (auto [effect, bypassed] : c.notices)
            processor->setFxBypass (effect, bypassed);

        expectGate (*page, c.enabled);
    }

    clearGlobalBypasses();
}

TEST_F (EffectPages, TheBypassToggleEditsTheEffectsOwnBypassApartFromTheGlobalFlag)
{
    constexpr int chorusBypass = 206;
    processor->getParameters()[chorusBypass]->setValueNotifyingHost (0.0f);
    IphoneChorusEditor page (*processor, nullptr);
    velt::test::putOnDesktop (page);
    velt::test::MouseDriver mouse (page);
    velt::test::pumpFor();
    auto* toggle = page.getControlAs<juce::ToggleButton> (1);
    ASSERT_FALSE (toggle->getToggleState());

    ParameterProbe probe (*processor);
    mouse.click (centreOf (*toggle), 1000);
    EXPECT_EQ (probe.getWrittenIndices(), juce::Array<int> { chorusBypass });
    EXPECT_EQ (plainValue (chorusBypass), 1.0f);
    EXPECT_FALSE (processor->getFxBypass (1));

    probe.reset();
    processor->setFxBypass (1, true);
    velt::test::pumpFor();
    EXPECT_TRUE (toggle->getToggleState());
    EXPECT_FALSE (toggle->isEnabled());
    EXPECT_EQ (plainValue (chorusBypass), 1.0f);
    EXPECT_TRUE (probe.getWrittenIndices().isEmpty());

    // A disabled toggle ignores the mouse.
    mouse.click (centreOf (*toggle), 2000);
    EXPECT_TRUE (toggle->getToggleState());
    EXPECT_TRUE (probe.getWrittenIndices().isEmpty());
    clearGlobalBypasses();
}

TEST_F (EffectPages, KnobsTravelOverTheirRangesWithTheirSkewsAndShowTheirValueTexts)
{
    IphoneChorusEditor chorus (*processor, nullptr);
    IphoneDelayEditor delay (*processor, nullptr, 0);
    IphonePhaserEditor phaser (*processor, nullptr);

    struct Travel
    {
        IphoneEditorBase& page;
        int parameter;
        double halfway;
    };

    // Half the travel of a skewed knob, snapped to its step, and sent as it stands.
    for (const auto& t : { Travel { chorus, 207, 2.52 }, Travel { delay, 213, 1260.0 } })
    {
        SCOPED_TRACE (t.parameter);
        auto* knob = knobBoundTo (t.page, t.parameter);
        ASSERT_NE (knob, nullptr);
        knob->setValue (knob->proportionOfLengthToValue (0.5), juce::sendNotificationSync);
        EXPECT_NEAR (knob->getValue(), t.halfway, 1.0e-9);
        EXPECT_NEAR (plainValue (t.parameter), t.halfway, t.halfway * 1.0e-5);
    }

    struct Minimum
    {
        int parameter;
        double minimum, maximum;
    };

    for (const auto& m : { Minimum { 201, 0.0, 10.0 }, Minimum { 202, 0.02, 10.0 }, Minimum { 203, -10.0, 10.0 },
                           Minimum { 204, 0.0, 10.0 }, Minimum { 205, -10.0, 10.0 } })
    {
        SCOPED_TRACE (m.parameter);
        auto* knob = knobBoundTo (phaser, m.parameter);
        ASSERT_NE (knob, nullptr);
        EXPECT_EQ (knob->getMinimum(), m.minimum);
        EXPECT_EQ (knob->getMaximum(), m.maximum);
        knob->setValue (knob->getMinimum(), juce::sendNotificationSync);
        EXPECT_NEAR (plainValue (m.parameter), (float) m.minimum, 1.0e-5f);
    }

    // The value texts come from the look-and-feel variants the knobs draw with.
    auto* time = knobBoundTo (delay, 211);
    auto* lowpass = knobBoundTo (delay, 213);
    ASSERT_NE (time, nullptr);
    ASSERT_NE (lowpass, nullptr);
    time->setValue (0.25, juce::dontSendNotification);
    lowpass->setValue (20000.0, juce::dontSendNotification);
    EXPECT_EQ (valueText (*time), "250ms");
    EXPECT_EQ (valueText (*lowpass), "20.0k");
    EXPECT_EQ (valueText (*knobBoundTo (delay, 212)), juce::String (2.5, 1));
}

TEST_F (EffectPages, TheEnhancerMixShowsAProgramsValueAndADragFullyLeftSetsItsMinimum)
{
    constexpr int enhancerMix = 127;
    IphoneExciterEditor page (*processor, nullptr);
    velt::test::putOnDesktop (page);
    velt::test::MouseDriver mouse (page);

    loadProgramWith ({ { "EnhancerMix", "-5.00" } });
    velt::test::pumpFor();
    auto* knob = knobBoundTo (page, enhancerMix);
    ASSERT_NE (knob, nullptr);
    EXPECT_EQ (knob->getValue(), -5.0);

    // Knob mode 1: a drag down (or left) turns the knob down.
    const auto centre = centreOf (*knob);
    mouse.press (centre, 1000);
    mouse.drag (centre.translated (-300.0f, 300.0f), 1020);
    mouse.release (centre.translated (-300.0f, 300.0f), 1040);
    EXPECT_EQ (knob->getValue(), -10.0);
    EXPECT_FLOAT_EQ (plainValue (enhancerMix), -10.0f);
}

TEST_F (EffectPages, AtAnotherWidthOnlyTheExcitersTitlesStayInPlace)
{
    for (const auto& expected : pageTables())
    {
        SCOPED_TRACE (expected.name);
        auto page = expected.make (*processor);
        page->setSize (600, 143);
        const auto isExciter = juce::String (expected.name) == "exciter";

        for (int row = 0; row < page->getNumControls(); ++row)
        {
            const auto staysPut = isExciter && row < 2;
            EXPECT_EQ (page->getControl (row)->getX(), expected.rows[(size_t) row].bounds.getX() + (staysPut ? 0 : 16)) << "row " << row;
        }
    }
}

TEST_F (EffectPages, TheFxFrameHoldsTheSixPagesInOrder)
{
    IphoneFxEditorFrame frame (*processor);
    ASSERT_EQ (frame.getNumPages(), 6);
    EXPECT_NE (dynamic_cast<IphoneExciterEditor*> (frame.getPage (0)), nullptr);
    EXPECT_NE (dynamic_cast<IphonePhaserEditor*> (frame.getPage (1)), nullptr);
    EXPECT_NE (dynamic_cast<IphoneChorusEditor*> (frame.getPage (2)), nullptr);
    EXPECT_NE (dynamic_cast<IphoneReverbEditor*> (frame.getPage (5)), nullptr);

    for (int n = 0; n < 2; ++n)
    {
        auto* delay = dynamic_cast<IphoneDelayEditor*> (frame.getPage (3 + n));
        ASSERT_NE (delay, nullptr);
        EXPECT_EQ (delay->getDelayIndex(), n);
    }

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (frame.getPage (i)->getFlickListener(), &frame);

    EXPECT_EQ (frame.getCurrentIndex(), 0);
    EXPECT_FALSE (frame.getPreviousButton().isVisible());
    EXPECT_TRUE (frame.getNextButton().isVisible());

    frame.showPage (5, false);
    EXPECT_TRUE (frame.getPreviousButton().isVisible());
    EXPECT_FALSE (frame.getNextButton().isVisible());
    EXPECT_EQ (frame.getPage (5)->getParentComponent(), &frame);
    EXPECT_EQ (frame.getPage (0)->getParentComponent(), nullptr);
}

TEST_F (EffectPages, Artifacts)
{
    for (const auto& expected : pageTables())
    {
        auto page = expected.make (*processor);
        velt::test::pumpFor();
        const auto shot = Snapshot::of (*page);
        shot.save (juce::String (expected.name).replaceCharacter (' ', '-'));
        EXPECT_EQ (shot.at (2, 140), pageGround);
    }

    processor->setFxBypass (1, true);
    IphoneChorusEditor chorus (*processor, nullptr);
    velt::test::pumpFor();
    Snapshot::of (chorus).save ("chorus-global-bypass");
    clearGlobalBypasses();
}
}
