#pragma once

#include "settings/MobileSettingsPage.h"

/** The AUDIO tab of the mobile settings container: the audio device dialog (stand-alone
    only), the master tuning and the global bypass of the five effects. "Background" keeps
    only its own tick. */
class IphoneAudioSettingsComponent : public MobileSettingsPage
{
public:
    explicit IphoneAudioSettingsComponent (VeltAudioProcessor& processor);

    juce::ToggleButton& getBackgroundToggle() const { return getControl<juce::ToggleButton> (backgroundRow); }

    void resized() override;

private:
    static constexpr size_t backgroundRow = 4;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneAudioSettingsComponent)
};
