#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VeltAudioProcessor;

/** The compact root view: swipeable pages on a 568 x 320 touch layout. */
class IphoneMainComponent : public juce::Component
{
public:
    static constexpr int designWidth = 568;
    static constexpr int designHeight = 320;

    explicit IphoneMainComponent (VeltAudioProcessor& processor);

private:
    VeltAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneMainComponent)
};
