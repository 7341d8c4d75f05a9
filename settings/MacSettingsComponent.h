#pragma once

#include "settings/DesktopSettingsPage.h"

/** The desktop layout's settings page: 876 x 444 drawn at scale 2, in three columns (audio and
    MIDI, presets, interface). Its own reactions are the View Size choice, its close button and
    the switch to the mobile layout; the View Size and layout controls, the plug-ins group and
    the Bluetooth, full-screen and Wi-Fi controls are built but kept hidden.
*/
class MacSettingsComponent : public DesktopSettingsPage
{
public:
    static constexpr int pageWidth = 876;
    static constexpr int pageHeight = 444;
    static constexpr float scale = 2.0f;

    explicit MacSettingsComponent (VeltAudioProcessor& processor);

    void paint (juce::Graphics& g) override;
    void resized() override;

    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
};
