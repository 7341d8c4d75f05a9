// The oscillator and master pages: their tables checked alone and on the built pages, the
// values both ways, gestures, placement at another width, and the pictures for a reviewer.

#include "editor/pages/IphoneEditorFrames.h"
#include "editor/pages/IphoneMasterEditor.h"
#include "editor/pages/IphoneOscEditor.h"
#include "tests/editor/pages/PageFixture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
using velt::test::centreOf;
using velt::test::ParameterProbe;
using velt::test::Snapshot;

constexpr juce::uint32 cyan = 0xFF00FFFF, red = 0xFFFF0000, yellow = 0xFFFFFF00;
constexpr juce::uint32 blue = 0xFF005FFF, green = 0xFF00C000;
const juce::Colour pageGround (0xFF323E44);

// The oscillator pages' rows, in creation order.
enum OscRow
{
    oscTitle,
    semiKnob, tuneKnob, sawKnob, waveLevelKnob, pwmKnob, widthKnob,
    syncToggle, out1Toggle, out2Toggle,
    semiCaption, tuneCaption, sawCaption, pwmCaption, widthCaption,
    waveBox,
    numOscRows
};

struct OscExpectation
{
    int n;
    const char* title;
    std::array<int, numOscRows> parameters;
    const char* pwmCaption;
    const char* widthCaption;
};

// -1: unbound. Knobs SEMI..WIDTH, then SYNC, OUT 1, OUT 2, the captions and the wave box.
const OscExpectation oscPages[] = {
    { 0, "OSC 1", { -1, 1, 2, 3, 4, 5, 6, 0, 7, 8, -1, -1, -1, -1, -1, 130 }, "PWM\n", "WIDTH" },
    { 1, "OSC 2", { -1, 10, 11, 12, 13, 14, 15, 9, 16, 17, -1, -1, -1, -1, -1, 131 }, "PWM\n", "WIDTH" },
    { 2, "OSC 3", { -1, 19, 20, 21, 22, 23, 24, 18, 25, 26, -1, -1, -1, -1, -1, 132 }, "PWM\n", "WIDTH" },
    { 3, "OSC 4", { -1, 28, 29, 30, 31, 32, 33, 27, 34, 35, -1, -1, -1, -1, -1, 133 }, "NOISE", "LO-FI" },
};

struct KnobExpectation
{
    int offset;
    KnobRange range;
    juce::uint32 thumb;
};

const KnobExpectation oscKnobs[] = {
    { -228, { -36.0, 36.0, 1.0 }, cyan }, { -148, { -50.0, 50.0, 1.0 }, cyan },
    { -68, { 0.0, 10.0, 0.1 }, red },     { 12, { 0.0, 10.0, 0.1 }, red },
    { 92, { 0.0, 10.0, 0.1 }, red },      { 172, { 0.0, 10.0, 0.1 }, yellow },
};

class SectionPages : public velt::test::PageFixture
{
};

TEST_F (SectionPages, OscillatorTablesAndPagesBindTheRowsOfTheirOscillator)
{
    for (const auto& expected : oscPages)
    {
        SCOPED_TRACE (expected.title);
        const auto layout = oscPageLayout (expected.n);
        ASSERT_EQ (layout.controls.size(), (size_t) numOscRows);
        EXPECT_EQ (layout.labels, LabelStyle::styled);

        const auto& title = layout.controls[oscTitle];
        EXPECT_EQ (title.kind, ControlKind::title);
        EXPECT_EQ (title.text, expected.title);
        EXPECT_FALSE (title.translated);
        EXPECT_EQ (title.place, PageControls::fixed (8, 8, 94, 24));

        for (int i = 0; i < 6; ++i)
        {
            const auto& knob = layout.controls[(size_t) (semiKnob + i)];
            EXPECT_EQ (knob.kind, ControlKind::knob);
            EXPECT_EQ (knob.place, PageControls::fromCentre (oscKnobs[i].offset, 80, 56, 56));
            EXPECT_EQ (knob.range.minimum, oscKnobs[i].range.minimum);
            EXPECT_EQ (knob.range.maximum, oscKnobs[i].range.maximum);
            EXPECT_EQ (knob.range.step, oscKnobs[i].range.step);
            EXPECT_EQ (knob.colour, oscKnobs[i].thumb);
        }

        const char* toggleTexts[] = { "SYNC", "OUT 1", "OUT 2" };

        for (int i = 0; i < 3; ++i)
        {
            const auto& toggle = layout.controls[(size_t) (syncToggle + i)];
            EXPECT_EQ (toggle.kind, ControlKind::toggle);
            EXPECT_EQ (toggle.text, toggleTexts[i]);
            EXPECT_EQ (toggle.place, PageControls::fixed (256 + 96 * i, 8, 80, 24));
        }

        const char* captions[] = { "SEMI", "TUNE", "SAW", expected.pwmCaption, expected.widthCaption };
        const int captionOffsets[] = { -228, -148, -68, 92, 172 };

        for (int i = 0; i < 5; ++i)
        {
            const auto& caption = layout.controls[(size_t) (semiCaption + i)];
            EXPECT_EQ (caption.kind, ControlKind::caption);
            EXPECT_EQ (caption.text, captions[i]);
            EXPECT_EQ (caption.place, PageControls::fromCentre (captionOffsets[i], 48, 56, 24));
        }

        const auto& box = layout.controls[waveBox];
        EXPECT_EQ (box.kind, ControlKind::choiceBox);
        EXPECT_EQ (box.place, PageControls::fixed (280, 48, 88, 24));
        EXPECT_EQ (box.justification, juce::Justification::centred);
        EXPECT_EQ (box.items, juce::StringArray { "TRI" });

        for (int row = 0; row < numOscRows; ++row)
            EXPECT_EQ (layout.controls[(size_t) row].parameter, expected.parameters[(size_t) row]) << "row " << row;

        // The same table on the built page.
        ParameterProbe probe (*processor);
        IphoneOscEditor page (*processor, nullptr, expected.n);
        ASSERT_EQ (page.getNumControls(), numOscRows);
        EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 0, 568, 143));

        for (int row = 0; row < numOscRows; ++row)
            EXPECT_EQ (page.getBoundParameterIndex (page.getControl (row)), expected.parameters[(size_t) row]) << "row " << row;

        EXPECT_EQ (page.getControlAs<juce::Label> (oscTitle)->getText(), expected.title);
        EXPECT_TRUE (page.getControlAs<juce::Label> (oscTitle)->getFont().isBold());
        EXPECT_EQ (page.getControlAs<juce::Label> (pwmCaption)->getText(), expected.pwmCaption);
        EXPECT_EQ (page.getControlAs<juce::Label> (widthCaption)->getText(), expected.widthCaption);
        EXPECT_FALSE (page.getControlAs<juce::Label> (semiCaption)->getFont().isBold());

        for (int i = 0; i < 6; ++i)
        {
            auto* knob = page.getControlAs<juce::Slider> (semiKnob + i);
            EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (284 + oscKnobs[i].offset, 80, 56, 56));
            EXPECT_EQ (knob->getInterval(), oscKnobs[i].range.step);
            EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag); // knob mode 1
        }

        // The processor's knob mode 0 turns the knobs back to circular drags.
        processor->setKnobMode (0);
        EXPECT_EQ (page.getControlAs<juce::Slider> (tuneKnob)->getSliderStyle(), juce::Slider::Rotary);
        processor->setKnobMode (1);

        auto* box62 = page.getControlAs<juce::ComboBox> (waveBox);
        ASSERT_EQ (box62->getNumItems(), 62);
        EXPECT_EQ (box62->getItemText (0), "Ext.In L+R");
        EXPECT_EQ (box62->getItemText (4), "SIN");
        EXPECT_EQ (box62->getItemId (61), 62);

        velt::test::pumpFor();
        probe.reset();
        box62->setSelectedId (5, juce::sendNotificationSync);
        EXPECT_EQ (probe.getWrittenIndices(), juce::Array<int> { 130 + expected.n });
        EXPECT_NEAR (probe.getLastValue (130 + expected.n), 4.0f / 61.0f, 1.0e-6f);
    }
}

TEST_F (SectionPages, OscillatorValuesArriveWithLoadsAndOutputSwitchesSendTheirState)
{
    IphoneOscEditor page (*processor, nullptr, 1);
    velt::test::putOnDesktop (page);
    velt::test::MouseDriver mouse (page);
    ParameterProbe probe (*processor);

    for (auto [text, tune] : { std::pair { "-7.00", -7.0 }, std::pair { "5.00", 5.0 } })
    {
        loadProgramWith ({ { "Osc2Tune", text } });
        velt::test::pumpFor();
        EXPECT_EQ (page.getControlAs<juce::Slider> (tuneKnob)->getValue(), tune);
    }

    constexpr int osc2Output2 = 17;
    loadProgramWith ({ { "Osc2Output2", "Off" } });
    velt::test::pumpFor();
    auto* out2 = page.getControlAs<juce::Button> (out2Toggle);
    ASSERT_FALSE (out2->getToggleState());

    probe.reset();
    mouse.click (centreOf (*out2), 1000);
    EXPECT_TRUE (out2->getToggleState());
    EXPECT_EQ (probe.getWrittenIndices(), juce::Array<int> { osc2Output2 });
    EXPECT_EQ (probe.getLastValue (osc2Output2), 1.0f);

    loadProgramWith ({ { "Osc2Output2", "Off" } });
    probe.reset();
    velt::test::pumpFor();
    EXPECT_FALSE (out2->getToggleState());
    EXPECT_TRUE (probe.getWrittenIndices().isEmpty());
}

TEST_F (SectionPages, TheCaptionBarStaysAtItsPlaceWhileTheKnobsFollowTheCentre)
{
    IphoneOscEditor page (*processor, nullptr, 0);

    for (auto width : { 568, 600 })
    {
        SCOPED_TRACE (width);
        page.setSize (width, 143);
        const auto shot = Snapshot::of (page);
        EXPECT_GT (shot.at (450, 60).getBrightness(), 0.75f);
        EXPECT_EQ (shot.at (450, 57), pageGround);
        EXPECT_EQ (shot.at (450, 62), pageGround);
        EXPECT_EQ (page.getControl (semiKnob)->getX(), width / 2 - 228);
        EXPECT_EQ (page.getControl (syncToggle)->getX(), 256);
        EXPECT_EQ (page.getControl (waveBox)->getX(), 280);
    }
}

TEST_F (SectionPages, MasterKnobsReadLeftToRightAndMoveInTheirOwnSteps)
{
    const auto layout = masterPageLayout();
    EXPECT_EQ (layout.labels, LabelStyle::plain);

    struct Knob
    {
        int x;
        int parameter;
        KnobRange range;
        juce::uint32 thumb;
        const char* caption;
    };

    // Left to right at the standard width; each caption 88 wide, 16 px left of its knob.
    const Knob expected[] = {
        { 24, 144, { 0.0, 25.0, 0.1 }, green, "RESPONSE" },
        { 120, 151, { 0.0, 10.0, 0.1 }, cyan, "ANALOG" },
        { 208, 121, { -18.0, 18.0, 0.1 }, blue, "EQ LOW" },
        { 296, 122, { -18.0, 18.0, 0.1 }, blue, "EQ HIGH" },
        { 384, 128, { -50.0, 50.0, 1.0 }, cyan, "TUNE" },
        { 472, 129, { 0.0, 10.0, 0.1 }, red, "VOLUME" },
    };

    std::vector<const ControlLayout*> knobs, captions, headings;

    for (const auto& control : layout.controls)
        (control.kind == ControlKind::knob ? knobs : control.kind == ControlKind::caption ? captions : headings).push_back (&control);

    const auto byX = [] (auto* a, auto* b) { return a->place.boundsFor (568).getX() < b->place.boundsFor (568).getX(); };
    std::sort (knobs.begin(), knobs.end(), byX);
    std::sort (captions.begin(), captions.end(), byX);
    ASSERT_EQ (knobs.size(), 6u);
    ASSERT_EQ (captions.size(), 6u);
    ASSERT_EQ (headings.size(), 2u);

    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE (expected[i].caption);
        EXPECT_EQ (knobs[i]->place.boundsFor (568), juce::Rectangle<int> (expected[i].x, 80, 56, 56));
        EXPECT_TRUE (knobs[i]->place.fromCentre);
        EXPECT_EQ (knobs[i]->parameter, expected[i].parameter);
        EXPECT_EQ (knobs[i]->range.minimum, expected[i].range.minimum);
        EXPECT_EQ (knobs[i]->range.maximum, expected[i].range.maximum);
        EXPECT_EQ (knobs[i]->range.step, expected[i].range.step);
        EXPECT_EQ (knobs[i]->colour, expected[i].thumb);
        EXPECT_EQ (captions[i]->text, expected[i].caption);
        EXPECT_EQ (captions[i]->place.boundsFor (568), juce::Rectangle<int> (expected[i].x - 16, 48, 88, 24));
    }

    EXPECT_EQ (headings[0]->text, "MASTER");
    EXPECT_EQ (headings[0]->place, PageControls::fixed (112, 8, 128, 24));
    EXPECT_EQ (headings[1]->text, "BREATH");
    EXPECT_EQ (headings[1]->place, PageControls::fixed (8, 8, 128, 24));

    // Dragged with the mouse: one gesture each, values on the knob's own grid.
    IphoneMasterEditor page (*processor, nullptr);
    velt::test::putOnDesktop (page);
    velt::test::MouseDriver mouse (page);
    ParameterProbe probe (*processor);
    juce::int64 t = 1000;

    for (int row = 0; row < page.getNumControls(); ++row)
    {
        auto* knob = page.getControlAs<juce::Slider> (row);

        if (knob == nullptr)
            continue;

        const auto parameter = page.getBoundParameterIndex (knob);
        SCOPED_TRACE (parameter);
        knob->setValue ((knob->getMinimum() + knob->getMaximum()) / 2, juce::sendNotificationSync);
        probe.reset();

        velt::test::dragKnobUp (mouse, *knob, t);
        t += 1000;

        EXPECT_EQ (probe.getGestureStarts (parameter), 1);
        EXPECT_EQ (probe.getGestureEnds (parameter), 1);
        EXPECT_GE (probe.getWrites (parameter), 1);

        const auto steps = plainValue (parameter) / (parameter == 128 ? 1.0f : 0.1f);
        EXPECT_NEAR (steps, std::round (steps), 1.0e-3f);
        EXPECT_NE (plainValue (parameter), (float) (knob->getMinimum() + knob->getMaximum()) / 2);
    }
}

TEST_F (SectionPages, ASwipeFromAMasterHeadingReachesTheFrameAndTheHeadingsKeepTheirPlace)
{
    IphoneMasterEditorFrame frame (*processor);
    velt::test::putOnDesktop (frame);
    velt::test::MouseDriver mouse (frame);
    auto* page = frame.getPage (0);
    constexpr int breathHeading = 11;
    constexpr int masterHeading = 0;
    ASSERT_EQ (page->getControlAs<juce::Label> (breathHeading)->getText(), "BREATH");

    const auto from = centreOf (*page->getControl (breathHeading));
    mouse.press (from, 1000);
    mouse.drag (from.translated (40.0f, 0.0f), 1020);
    EXPECT_EQ (page->getX(), 24);
    mouse.release (from.translated (40.0f, 0.0f), 1040);
    EXPECT_TRUE (velt::test::pumpUntil ([page] { return page->getX() == 0; }, 3000));

    page->setSize (600, 143);

    EXPECT_EQ (page->getControl (breathHeading)->getBounds(), juce::Rectangle<int> (8, 8, 128, 24));
    EXPECT_EQ (page->getControl (masterHeading)->getBounds(), juce::Rectangle<int> (112, 8, 128, 24));

    EXPECT_EQ (page->getControl (1)->getX(), 300 - 76); // EQ low knob at c - 76
    EXPECT_FALSE (page->getControlAs<juce::Label> (masterHeading)->getFont().isBold());
}

TEST_F (SectionPages, Artifacts)
{
    for (int n = 0; n < 4; ++n)
    {
        IphoneOscEditor page (*processor, nullptr, n);
        velt::test::pumpFor();
        const auto shot = Snapshot::of (page);
        shot.save ("osc-" + juce::String (n + 1));
        EXPECT_EQ (shot.at (2, 140), pageGround);
    }

    IphoneMasterEditor master (*processor, nullptr);
    velt::test::pumpFor();
    const auto shot = Snapshot::of (master);
    shot.save ("master");
    EXPECT_EQ (shot.at (2, 140), pageGround);
}
}
