#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvojuce
{

/** A juce::Slider that discards an unconfirmed edit of its value box before it
    reacts to a mouse press, drag or wheel. Message thread only. */
class OrvoSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    /** Closes the first editing OrvoLabel among the direct children, discarding its text. */
    void closeTextBoxEditor();

    //==============================================================================
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvoSlider)
};

} // namespace orvojuce
