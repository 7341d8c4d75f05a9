#pragma once

#include "app/holder/StandaloneHolder.h"

/** The application's StandaloneHolder: forwards to JUCE's stand-alone plug-in holder of the
    running application and to its settings file (AppSettingsAccess). The application installs
    it once its window (and with it the holder) exists and removes it before the window goes. */
class StandaloneHolderBridge : public StandaloneHolder
{
public:
    void showAudioSettingsDialog() override;
    void saveAudioDeviceState() override;
    juce::AudioDeviceManager& getDeviceManager() override;
    juce::PropertiesFile* getApplicationSettings() override;
};
