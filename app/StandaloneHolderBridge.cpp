#include "app/StandaloneHolderBridge.h"

#include "app/AppSettingsAccess.h"
#include "app/VeltStandAloneApp.h"

void StandaloneHolderBridge::showAudioSettingsDialog()
{
    if (auto* holder = juce::StandalonePluginHolder::getInstance())
        holder->showAudioSettingsDialog();
}

void StandaloneHolderBridge::saveAudioDeviceState()
{
    if (auto* holder = juce::StandalonePluginHolder::getInstance())
        holder->saveAudioDeviceState();
}

juce::AudioDeviceManager& StandaloneHolderBridge::getDeviceManager()
{
    // Installed only while the holder exists.
    auto* holder = juce::StandalonePluginHolder::getInstance();
    jassert (holder != nullptr);
    return holder->deviceManager;
}

juce::PropertiesFile* StandaloneHolderBridge::getApplicationSettings()
{
    return getAppProperties();
}
