#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class VeltAudioProcessor;

namespace orvojuce
{
class OrvoWiFiSelector;
}

/** The behaviour every settings page shares: the control slots, the refresh that fills them from
    the processor, the core and the application settings, and the handlers that carry out what
    each control does.

    A page builds and owns its controls and hands raw pointers into the slots of their roles:
      1. derive from this class and from the listener interfaces of its controls;
      2. build each control it shows, add it visible, listen to it and fillSlot() it; make the
         user name and trip key labels editable on single and double click; give the tuning
         slider 435..445 Hz in steps of 0.1;
      3. call updateControls() once, as the last step of its constructor;
      4. forward buttonClicked, comboBoxChanged (controller combos) and sliderValueChanged to the
         handlers below. The language combo, the two labels and the full-screen toggle need no
         forwarding: the refresh installs their callbacks.
    A slot left empty (or filled with a control of the wrong kind) is skipped everywhere, so each
    page gets exactly the behaviour of the controls it shows. The refresh runs once: a page
    shows the values of the moment it was built, and every action writes at once.

    Message thread only. Values the audio thread reads (tuning, controller numbers, bypass flags,
    program-change filter) go through their single-value setters.
*/
class SettingsComponentBase : public juce::Component,
                              public juce::Timer
{
public:
    /** The roles of the controls a page may have. */
    enum class Slot
    {
        closeButton,            // Button: closes the main component's settings panel
        audioGroupLabel,        // Label
        audioSetupButton,       // Button: the audio and MIDI device dialog
        tuningSlider,           // Slider: A4 in Hz
        fxBypassLabel,          // Label
        phaserBypassToggle,     // ToggleButton: global bypass of effect 0
        chorusBypassToggle,     // ToggleButton: effect 1
        delay1BypassToggle,     // ToggleButton: effect 2
        delay2BypassToggle,     // ToggleButton: effect 3
        reverbBypassToggle,     // ToggleButton: effect 4
        midiGroupLabel,         // Label
        programChangeToggle,    // ToggleButton: receive MIDI program change
        breathControlCombo,     // ComboBox: controller number + 1 as item id
        vibratoControlCombo,    // ComboBox
        glideControlCombo,      // ComboBox
        bluetoothMidiButton,    // Button: no action
        presetsGroupLabel,      // Label
        backupButton,           // Button: writes the bank to a chosen file
        loadButton,             // Button: replaces the bank by a chosen file
        restoreFactoryButton,   // Button: resets the bank to the factory programs
        icloudToggle,           // ToggleButton: the processor's "SaveStatusOnIcloud"
        userNameLabel,          // Label, editable: community user name
        tripKeyLabel,           // Label, editable: community trip key, shown masked
        tripHelpButton,         // Button: explains the trip key
        downloadButton,         // Button: opens the plug-in download page
        downloadMessageToggle,  // ToggleButton: the application's "PluginDownloadWarning"
        uiGroupLabel,           // Label
        knobModeLabel,          // Label
        rotaryToggle,           // ToggleButton: knob mode 0
        verticalToggle,         // ToggleButton: knob mode 1
        languageLabel,          // Label
        languageCombo,          // ComboBox: "System Default", "English", "Japanese"
        switchToMobileButton,   // Button: handled by the desktop page itself
        switchToDesktopButton,  // Button
        smallSizeButton,        // Button: mobile editor size 1
        largeSizeButton,        // Button: mobile editor size 2
        viewSizeLabel,          // Label
        viewSizeCombo,          // ComboBox: handled by the desktop page itself
        fullscreenToggle,       // ToggleButton
        wifiButton              // Button: opens the Wi-Fi network selector
    };

    static constexpr int numSlots = 40;

    /** What the trip key label shows while a key is stored. */
    static constexpr const char* tripKeyMask = "********";

    explicit SettingsComponentBase (VeltAudioProcessor& processor);

    /** Stops the timer, deletes an open Wi-Fi selector, then the file chooser. The controls are
        the page's. */
    ~SettingsComponentBase() override;

    /** Puts a control of the page into the slot of its role (nullptr empties it). */
    void fillSlot (Slot slot, juce::Component* control) noexcept;

    /** The control in slot as the kind its role needs, or nullptr. */
    template <typename Control>
    Control* getSlot (Slot slot) const noexcept
    {
        return dynamic_cast<Control*> (slots[static_cast<size_t> (slot)]);
    }

    //==============================================================================
    /** Fills every present control from the processor, the core and the application settings
        without notifying anyone, hides what this platform and wrapper do not offer and
        installs the callbacks of the language combo, the two labels and the full-screen toggle. */
    void updateControls();

    /** Shows the cloud toggle with the stored flag where the platform offers the cloud
        (macOS and iOS, stand-alone or AUv3); elsewhere it stays hidden. */
    void updateIcloudToggle();

    /** Lights the toggle of the processor's knob mode, without notification. */
    void updateKnobModeButtons();

    /** The action of a button in a slot; a button in no slot is ignored. The action may close
        the page: nothing may touch it after this returns. */
    void handleButtonClicked (juce::Button* button);

    /** The three controller combos set the core's controller numbers; others are ignored. */
    void handleComboBoxChanged (juce::ComboBox* comboBox);

    /** The tuning slider sets the core's tuning; others are ignored. */
    void handleSliderValueChanged (juce::Slider* slider);

    //==============================================================================
    // Bank backup, load and factory restore.

    /** Opens the save dialog, offering the backup name of now in the working directory. */
    void backupPresets();

    /** Writes the bank to chosen; an empty file (a cancelled dialog) does nothing. A failure
        leaves a file already there as it was and says so. */
    void writePresetBankToChosenFile (const juce::File& chosen);

    /** Opens the dialog that picks a backup to load. */
    void loadPresets();

    /** Replaces the bank by the backup in chosen and selects its first program; an empty file
        does nothing, a file that holds no bank says so and changes nothing. */
    void readPresetBankFromChosenFile (const juce::File& chosen);

    /** The answer to the factory restore question: 1 (Yes) restores and selects program 0. */
    void restoreFactoryPresetsConfirmed (int result);

    //==============================================================================
    /** The answer to the cloud question: 1 copies local to the cloud (saves the bank), 2 the
        cloud to local (reloads it), anything else stores nothing. */
    void icloudSyncChoiceMade (int result);

    /** Removes and deletes the Wi-Fi selector; its close button calls this. */
    void closeWifiSelector();

    void mouseDown (const juce::MouseEvent& event) override;
    void timerCallback() override;

protected:
    VeltAudioProcessor& processor;
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<orvojuce::OrvoWiFiSelector> wifiSelector;

private:
    juce::Button* getButton (Slot slot) const noexcept { return getSlot<juce::Button> (slot); }
    void hide (Slot slot);
    void fillControllerCombo (Slot slot, int controllerNumber);
    void closePanel();
    void showAudioSetup();
    void setProgramChangeReceived (bool on);
    void setKnobModeFromToggle (int modeWhenOn, bool on);
    void icloudToggled (bool on);
    void askFactoryRestore();
    void showTripHelp();
    void setDownloadMessageShown (bool on);
    void openWifiSelector();
    void userNameEdited();
    void tripKeyEditorShown();
    juce::String storeTypedTripKey (const juce::String& typed);
    void languageChosen();
    void fullscreenToggled();
    void showError (const juce::String& title, const juce::String& message);

    std::array<juce::Component*, numSlots> slots {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsComponentBase)
};
