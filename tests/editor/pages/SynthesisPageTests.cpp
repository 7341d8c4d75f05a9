// The filter, routing, amplifier, envelope, LFO, modulation and pitch/glide pages: one table of
// every page instance checked on its layout alone and on the built page, the choice boxes, the
// whole-step knobs and switches, knob gestures, placement at another width, and the pictures.

#include "editor/shell/VeltLed.h"
#include "orvojuce/widgets/OrvoLed.h"
#include "tests/editor/pages/PageFixture.h"
#include "tests/editor/pages/SynthesisPageTables.h"

#include <cmath>

namespace
{
using namespace velt::test::pages;
using velt::test::centreOf;
using velt::test::ParameterProbe;
using velt::test::Snapshot;

const juce::Colour pageGround (0xFF323E44);

bool isStyled (PageClass pageClass)
{
    return pageClass != PageClass::routing && pageClass != PageClass::lfo;
}

/** Does the built component have the class that a control of this kind makes? */
bool hasClassOf (ControlKind kind, juce::Component* component)
{
    switch (kind)
    {
        case ControlKind::title:
        case ControlKind::caption:   return dynamic_cast<juce::Label*> (component) != nullptr;
        case ControlKind::knob:      return dynamic_cast<juce::Slider*> (component) != nullptr;
        case ControlKind::toggle:    return dynamic_cast<juce::ToggleButton*> (component) != nullptr;
        case ControlKind::choiceBox: return dynamic_cast<juce::ComboBox*> (component) != nullptr;
        case ControlKind::filmStrip: return dynamic_cast<orvojuce::OrvoLed*> (component) != nullptr;
        case ControlKind::led:       return dynamic_cast<VeltLed*> (component) != nullptr;
    }

    return false;
}

class SynthesisPages : public velt::test::PageFixture
{
};

TEST_F (SynthesisPages, EveryPageBindsItsControlsOnTheLayoutAndOnTheBuiltPage)
{
    for (const auto& expected : expectedPages())
    {
        SCOPED_TRACE (expected.name);
        const auto& rows = expectedControls (expected.pageClass);
        const auto knobs = expectedKnobs (expected.pageClass);
        ASSERT_EQ (rows.size(), expected.parameters.size());

        const auto layout = layoutOf (expected);
        ASSERT_EQ (layout.controls.size(), rows.size());
        EXPECT_EQ (layout.labels, isStyled (expected.pageClass) ? LabelStyle::styled : LabelStyle::plain);

        std::vector<juce::String> titles;
        size_t knob = 0;

        for (size_t row = 0; row < rows.size(); ++row)
        {
            SCOPED_TRACE ("row " + juce::String ((int) row));
            const auto& control = layout.controls[row];
            EXPECT_EQ (control.kind, rows[row].kind);
            EXPECT_EQ (control.place, rows[row].place);
            EXPECT_EQ (control.parameter, expected.parameters[row]);

            if (control.kind == ControlKind::title)
            {
                titles.push_back (control.text);
                EXPECT_EQ (control.translated, expected.titlesTranslated);
            }
            else if (control.kind == ControlKind::caption || control.kind == ControlKind::toggle)
            {
                EXPECT_EQ (control.text, rows[row].text);
            }
            else if (control.kind == ControlKind::knob)
            {
                ASSERT_LT (knob, knobs.size());
                EXPECT_EQ (control.range.minimum, knobs[knob].minimum);
                EXPECT_EQ (control.range.maximum, knobs[knob].maximum);
                EXPECT_EQ (control.range.step, knobs[knob].step);
                EXPECT_EQ (control.colour, knobs[knob].thumb);
                ++knob;
            }
        }

        EXPECT_EQ (knob, knobs.size());
        EXPECT_EQ (titles, expected.titles);

        // The same on the built page.
        auto page = makePage (expected, *processor);
        ASSERT_EQ (page->getNumControls(), (int) rows.size());
        EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 0, 568, 143));
        titles.clear();

        for (int row = 0; row < page->getNumControls(); ++row)
        {
            SCOPED_TRACE ("row " + juce::String (row));
            auto* component = page->getControl (row);
            EXPECT_TRUE (hasClassOf (rows[(size_t) row].kind, component));
            EXPECT_EQ (page->getBoundParameterIndex (component), expected.parameters[(size_t) row]);
            EXPECT_EQ (component->getParentComponent(), page.get());

            if (auto* label = dynamic_cast<juce::Label*> (component))
            {
                const auto isTitle = rows[(size_t) row].kind == ControlKind::title;
                EXPECT_EQ (label->getFont().isBold(), isTitle && isStyled (expected.pageClass));
                bool self = true, children = true;
                label->getInterceptsMouseClicks (self, children);
                EXPECT_FALSE (self) << "drags reach the page";

                if (isTitle)
                    titles.push_back (label->getText());
                else
                    EXPECT_EQ (label->getText(), rows[(size_t) row].text);
            }
        }

        EXPECT_EQ (titles, expected.titles);
    }
}

TEST_F (SynthesisPages, AtWidth600TheCentredControlsMoveBy16AndTheFixedOnesStay)
{
    for (const auto& expected : expectedPages())
    {
        SCOPED_TRACE (expected.name);
        auto page = makePage (expected, *processor);
        const auto& rows = expectedControls (expected.pageClass);

        for (auto width : { 568, 600 })
        {
            page->setSize (width, 143);

            for (int row = 0; row < page->getNumControls(); ++row)
            {
                // The places as typed at the standard width; at 600 the centre is 16 further right.
                const auto& place = rows[(size_t) row].place;
                const auto shift = place.fromCentre ? width / 2 - 284 : 0;
                EXPECT_EQ (page->getControl (row)->getBounds(), place.boundsFor (568).translated (shift, 0))
                    << "row " << row << " at width " << width;
            }
        }
    }
}

TEST_F (SynthesisPages, ChoiceBoxesListTheParameterNamesAndSendThePosition)
{
    struct Case
    {
        const char* page;
        int row;
        int items;
        int position;           // the item chosen
        const char* itemText;   // its text
        int parameter;
        float plain;            // the parameter's value after the choice
    };

    const Case cases[] = {
        { "FILTER 1", 5, 4, 2, "HPF12", 36, 2.0f },
        { "FILTER 1", 6, 5, 1, "BRxEG1", 146, 1.0f },
        { "FILTER 2", 6, 5, 1, "BRxEG1", 147, 1.0f },
        { "AMP", 8, 5, 1, "BRxEG1", 148, 1.0f },
        { "AMP", 9, 5, 4, "BRxEG4", 149, 4.0f },
        { "ROUTING", 1, 3, 2, "Parallel 2", 46, 2.0f },
        { "MOD 1-2", 4, 56, 2, "Breath (+-)", 84, 2.0f },
        { "MOD 7-8", 9, 45, 1, "OSC Master Pitch", 114, 1.0f },
        { "LFO", 9, 3, 2, "SQU", 80, 2.0f },
        { "PITCH/GLIDE", 6, 2, 1, "Rate", 119, 1.0f },
        { "PITCH/GLIDE", 6, 2, 0, "Time", 119, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.page) + " " + c.itemText);
        auto page = makePage (expectedPage (c.page), *processor);
        auto* box = page->getControlAs<juce::ComboBox> (c.row);
        ASSERT_NE (box, nullptr);
        ASSERT_EQ (box->getNumItems(), c.items);
        EXPECT_EQ (box->getItemText (c.position), c.itemText);
        EXPECT_EQ (box->getItemId (c.position), c.position + 1);
        EXPECT_EQ (box->getJustificationType(), juce::Justification::centredLeft);

        for (int i = 0; i < box->getNumItems(); ++i)
            EXPECT_FALSE (box->getItemText (i).contains ("*")) << "a placeholder was left";

        velt::test::pumpFor();
        ParameterProbe probe (*processor);
        box->setSelectedItemIndex (c.position == 0 ? 1 : 0, juce::dontSendNotification);
        box->setSelectedId (c.position + 1, juce::sendNotificationSync);
        EXPECT_EQ (probe.getWrittenIndices(), juce::Array<int> { c.parameter });
        EXPECT_NEAR (probe.getLastValue (c.parameter), normalised (c.parameter, c.plain), 1.0e-6f);
        EXPECT_EQ (plainValue (c.parameter), c.plain);
    }
}

TEST_F (SynthesisPages, ALoadedChoiceSelectsItsItemWithoutWritingBack)
{
    IphoneFilterEditor filter1 (*processor, nullptr, 0);
    IphoneAmpEditor amp (*processor, nullptr);
    IphoneModEditor mod (*processor, nullptr, 2);
    velt::test::pumpFor();
    ParameterProbe probe (*processor);

    loadProgramWith ({ { "Filter1Type", "BPF12" }, { "Amp2BreathSubMod", "BRxEG4" }, { "Mod4Destination", "OSC Master Pitch" } });
    velt::test::pumpFor();
    const auto written = probe.getWrittenIndices();
    probe.reset();
    velt::test::pumpFor();

    EXPECT_EQ (filter1.getControlAs<juce::ComboBox> (5)->getSelectedItemIndex(), 3);
    EXPECT_EQ (filter1.getControlAs<juce::ComboBox> (5)->getText(), "BPF12");
    EXPECT_EQ (amp.getControlAs<juce::ComboBox> (9)->getSelectedId(), 5);
    EXPECT_EQ (mod.getControlAs<juce::ComboBox> (9)->getText(), "OSC Master Pitch");
    EXPECT_TRUE (probe.getWrittenIndices().isEmpty()) << "the refresh sent nothing back";
    EXPECT_TRUE (written.contains (36) && written.contains (149) && written.contains (98));
}

TEST_F (SynthesisPages, StagesAndBendMoveInWholeStepsAndALoadedHalfBendStaysAHalf)
{
    struct Case
    {
        const char* page;
        int row;
        double turnedTo;
        float sent;
    };

    const Case cases[] = {
        { "FILTER 3", 0, 1.0, 2.0f },   { "FILTER 3", 0, 2.6, 3.0f },   { "FILTER 3", 0, 11.4, 11.0f },
        { "FILTER 3", 0, 30.0, 24.0f }, { "PITCH/GLIDE", 2, -3.0, 0.0f }, { "PITCH/GLIDE", 2, 1.4, 1.0f },
        { "PITCH/GLIDE", 2, 2.5, 3.0f }, { "PITCH/GLIDE", 2, 23.7, 24.0f }, { "PITCH/GLIDE", 1, -30.0, -24.0f },
        { "PITCH/GLIDE", 1, 0.4, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.page) + " to " + juce::String (c.turnedTo));
        auto page = makePage (expectedPage (c.page), *processor);
        auto* knob = page->getControlAs<juce::Slider> (c.row);
        const auto parameter = page->getBoundParameterIndex (knob);
        knob->setValue (c.turnedTo, juce::sendNotificationSync);
        EXPECT_EQ (knob->getValue(), c.sent);
        EXPECT_EQ (plainValue (parameter), c.sent);
    }

    IphonePitchGlideEditor page (*processor, nullptr);
    auto* bend = page.getControlAs<juce::Slider> (2);
    ParameterProbe probe (*processor);
    loadProgramWith ({ { "PitchBendRange", "2.5" } });
    probe.reset();
    velt::test::pumpFor();
    EXPECT_EQ (bend->getValue(), 3.0) << "the nearest whole step, a half going up";
    EXPECT_EQ (plainValue (117), 2.5f);
    EXPECT_TRUE (probe.getWrittenIndices().isEmpty());
}

TEST_F (SynthesisPages, RetriggerAndMidiControlSendOneWhenTickedAndZeroWhenNot)
{
    struct Case
    {
        const char* page;
        int row;
        int parameter;
    };

    for (const auto& c : { Case { "EG 1", 5, 60 }, Case { "EG 3", 5, 70 }, Case { "PITCH/GLIDE", 4, 118 }, Case { "FILTER 3", 5, 47 } })
    {
        SCOPED_TRACE (c.page);
        auto page = makePage (expectedPage (c.page), *processor);
        velt::test::putOnDesktop (*page);
        velt::test::MouseDriver mouse (*page);
        velt::test::pumpFor();
        auto* toggle = page->getControlAs<juce::ToggleButton> (c.row);
        const auto wasOn = toggle->getToggleState();

        for (auto expected : { wasOn ? 0.0f : 1.0f, wasOn ? 1.0f : 0.0f })
        {
            ParameterProbe probe (*processor);
            mouse.click (centreOf (*toggle), 1000);
            EXPECT_EQ (probe.getWrittenIndices(), juce::Array<int> { c.parameter });
            EXPECT_EQ (plainValue (c.parameter), expected);
        }
    }
}

TEST_F (SynthesisPages, EveryKnobDragIsOneGestureOnItsParameter)
{
    juce::int64 t = 1000;

    for (const auto* name : { "FILTER 2", "FILTER 3", "AMP", "EG 4", "LFO", "MOD 7-8", "PITCH/GLIDE" })
    {
        SCOPED_TRACE (name);
        auto page = makePage (expectedPage (name), *processor);
        velt::test::putOnDesktop (*page);
        velt::test::MouseDriver mouse (*page);

        for (int row = 0; row < page->getNumControls(); ++row)
        {
            auto* knob = page->getControlAs<juce::Slider> (row);

            if (knob == nullptr || ! knob->isVisible())
                continue;

            const auto parameter = page->getBoundParameterIndex (knob);
            SCOPED_TRACE (parameter);
            knob->setValue ((knob->getMinimum() + knob->getMaximum()) / 2, juce::sendNotificationSync);
            ParameterProbe probe (*processor);

            velt::test::dragKnobUp (mouse, *knob, t);
            t += 1000;

            EXPECT_EQ (probe.getGestureStarts (parameter), 1);
            EXPECT_EQ (probe.getGestureEnds (parameter), 1);
            EXPECT_GE (probe.getWrites (parameter), 1);
            EXPECT_EQ (probe.getWrittenIndices(), juce::Array<int> { parameter });

            const auto steps = plainValue (parameter) / (float) knob->getInterval();
            EXPECT_NEAR (steps, std::round (steps), 1.0e-3f);
        }
    }
}

TEST_F (SynthesisPages, Artifacts)
{
    for (const auto& expected : expectedPages())
    {
        auto page = makePage (expected, *processor);
        velt::test::pumpFor();
        const auto shot = Snapshot::of (*page);
        shot.save (juce::String (expected.name).replaceCharacters (" /", "--").toLowerCase());
        EXPECT_EQ (shot.at (2, 140), pageGround);
    }
}
}
