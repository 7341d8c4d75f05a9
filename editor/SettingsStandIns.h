#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VeltAudioProcessor;

// Empty panels of the desktop settings pages' sizes, which the editor opens and closes until
// the pages themselves are built.

/** The desktop settings page: 876 x 444, shown at twice that size. */
class MacSettingsComponent : public juce::Component
{
public:
    explicit MacSettingsComponent (VeltAudioProcessor& processor);
};

/** The small settings page, built in place of the desktop page in the compact layout: 568 x 320. */
class MacMiniSettingsComponent : public juce::Component
{
public:
    explicit MacMiniSettingsComponent (VeltAudioProcessor& processor);
};
