#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VeltAudioProcessor;

/** The desktop root view: every synthesis section on one 1752 x 960 card. */
class MacCardComponent : public juce::Component
{
public:
    static constexpr int designWidth = 1752;
    static constexpr int designHeight = 960;

    explicit MacCardComponent (VeltAudioProcessor& processor);

private:
    VeltAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacCardComponent)
};
