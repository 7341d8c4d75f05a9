#pragma once

#include "editor/pages/IphoneEditorBase.h"
#include "editor/services/VeltLookAndFeel.h"
#include "programs/ProgramTree.h"
#include "tests/support/gui/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace velt::test
{
/** A processor (no wave tables needed) with the editor's look-and-feel as the default, as the
    editor installs it, so pages draw as they do on screen. */
class PageFixture : public ::testing::Test
{
protected:
    PageFixture() { juce::Desktop::getInstance().setDefaultLookAndFeel (look.get()); }
    ~PageFixture() override { juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr); }

    /** The plain value of host parameter index, as a control shows it. */
    float plainValue (int index)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor->getParameters()[index]);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    float normalised (int index, float plain)
    {
        return dynamic_cast<juce::RangedAudioParameter*> (processor->getParameters()[index])->convertTo0to1 (plain);
    }

    /** Loads the current program with the given parameters changed, as a program load does:
        every host parameter is set and every listener told. Values are program texts: numbers,
        "On" and "Off", or choice names. */
    void loadProgramWith (std::initializer_list<std::pair<const char*, const char*>> changes)
    {
        auto tree = processor->createCurrentProgramXml();
        ASSERT_NE (tree, nullptr);
        auto* parameters = ProgramTree::findChild (ProgramTree::getVeltProgram (tree.get()), "Parameters");
        ASSERT_NE (parameters, nullptr);

        for (const auto& [id, value] : changes)
        {
            auto* element = ProgramTree::findChild (parameters, id);
            ASSERT_NE (element, nullptr) << id;
            ProgramTree::replaceText (*element, value);
        }

        processor->applyProgramXml (*tree, true);
    }

    ProcessorHarness processor { { true, true, false } };
    std::unique_ptr<VeltLookAndFeel> look = std::make_unique<VeltLookAndFeel>();
};

/** Every flick report a page sends. */
struct FlickRecorder : IphoneEditorBase::FlickListener
{
    void flickStarted() override { ++started; }
    void flickMoved (int distance) override { moves.push_back (distance); }

    void flickEnded (int distance, float velocity) override
    {
        ++ended;
        lastDistance = distance;
        lastVelocity = velocity;
    }

    int reports() const { return started + (int) moves.size() + ended; }

    int started = 0, ended = 0, lastDistance = 0;
    float lastVelocity = 0.0f;
    std::vector<int> moves;
};

inline juce::Point<float> centreOf (const juce::Component& control)
{
    return control.getBounds().getCentre().toFloat();
}

/** A component and its children on the desktop, where mouse input reaches them. */
inline void putOnDesktop (juce::Component& component)
{
    component.addToDesktop (0);
    component.setVisible (true);
}

/** Drags a knob upwards in two moves with the mouse, from its centre, starting at timeMs. */
inline void dragKnobUp (MouseDriver& mouse, const juce::Component& knob, juce::int64 timeMs)
{
    const auto centre = centreOf (knob);
    mouse.press (centre, timeMs);
    mouse.drag (centre.translated (0.0f, -13.0f), timeMs + 20);
    mouse.drag (centre.translated (0.0f, -37.0f), timeMs + 40);
    mouse.release (centre.translated (0.0f, -37.0f), timeMs + 60);
}
}
