#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>

/** What the user interface uses of the stand-alone application's plug-in holder, without
    linking the application: the application installs its own implementation while its holder
    exists (see app/StandaloneHolderBridge.h), tests install fakes.

    No installed holder means the processor does not run as the stand-alone application; the
    settings pages use that as their stand-alone test. Message thread only.
*/
class StandaloneHolder
{
public:
    virtual ~StandaloneHolder();

    /** Opens the asynchronous audio and MIDI device dialog over the holder's device manager. */
    virtual void showAudioSettingsDialog() = 0;

    /** Stores the device manager's state ("audioSetup") and the input-mute flag
        ("shouldMuteInput") in the application's settings file, when there is one. */
    virtual void saveAudioDeviceState() = 0;

    virtual juce::AudioDeviceManager& getDeviceManager() = 0;

    /** The application's user settings file ("VELT3.settings"), or nullptr when it has none. */
    virtual juce::PropertiesFile* getApplicationSettings() = 0;

    /** The installed holder, or nullptr outside the stand-alone application. */
    static StandaloneHolder* get() noexcept;

    /** Installs holder (nullptr removes it); the caller keeps ownership and removes it before
        the holder goes. */
    static void install (StandaloneHolder* holder) noexcept;
};
