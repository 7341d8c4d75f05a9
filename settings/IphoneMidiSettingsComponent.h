#pragma once

#include "settings/MobileSettingsPage.h"

/** The MIDI tab of the mobile settings container: program-change reception and the breath,
    vibrato and glide controllers. The Bluetooth MIDI button is hidden everywhere. */
class IphoneMidiSettingsComponent : public MobileSettingsPage
{
public:
    explicit IphoneMidiSettingsComponent (VeltAudioProcessor& processor);

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneMidiSettingsComponent)
};
