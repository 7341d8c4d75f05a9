#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A round indicator whose brightness follows a value from 0 to 1: a black disc under the lit
    colour at the value's opacity. With a film strip it draws the strip's frame for the value
    instead. Message thread only. */
class VeltLed : public juce::Component
{
public:
    VeltLed();

    /** Stores the value and repaints, only when it differs from the stored one. */
    void setValue (float newValue);
    float getValue() const noexcept { return value; }

    void setLitColour (juce::Colour newColour);
    juce::Colour getLitColour() const noexcept { return colour; }

    /** A strip of frames stacked top to bottom; a strip of no frames draws nothing. */
    void setFilmStrip (juce::Image strip, int numFrames);

    void paint (juce::Graphics& g) override;
    void resized() override {}

private:
    juce::Image filmStrip;
    int frameCount = 0;
    float value = 0.0f;
    juce::Colour colour { 0x00000000 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltLed)
};
