#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace orvojuce
{

/** A film-strip indicator: an image of numFrames frames stacked top to bottom, of
    which the frame chosen by a value between 0 and 1 is drawn stretched over the
    component. Message thread only.
*/
class OrvoLed : public juce::Component
{
public:
    OrvoLed (juce::Image filmstrip, int numFrames);

    /** Stores the value and repaints, only when it differs from the stored one. */
    void setValue (float newValue);
    float getValue() const noexcept { return value; }

    /** The frame the value selects: value × numFrames truncated, kept within the strip. */
    int getFrameIndex() const noexcept;

    /** The number of frames in the strip; values below 1 count as 1. */
    int numFrames;

    std::function<void (const juce::MouseEvent&)> onMouseDown;
    std::function<void (const juce::MouseEvent&)> onMouseUp;

    //==============================================================================
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

private:
    juce::Image filmstrip;
    float value = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvoLed)
};

} // namespace orvojuce
