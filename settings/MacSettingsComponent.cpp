#include "settings/MacSettingsComponent.h"

#include "processor/VeltAudioProcessor.h"
#include "settings/ConfiguredPage.h"

namespace
{
// Rows of the table below (from 0) that the page handles or lays out itself.
constexpr size_t closeRow = 1;
constexpr size_t viewSizeComboRow = 13;
constexpr size_t switchToMobileRow = 15;
constexpr size_t downloadRow = 37;
constexpr size_t downloadMessageRow = 38;
constexpr size_t bluetoothRow = 39;
constexpr size_t pluginsHeadingRow = 45;
constexpr size_t pluginsLabelRow = 36;
}

MacSettingsComponent::MacSettingsComponent (VeltAudioProcessor& processorToUse)
    : DesktopSettingsPage (processorToUse, {
          { Kind::boldTitle, "SETTINGS", { 32, 8, 136, 24 } },
          { Kind::closeButton, "X", { 8, 8, 24, 24 } },
          { Kind::textButton, "Open Audio and MIDI Setup...", { 32, 72, 248, 24 }, Slot::audioSetupButton },
          { Kind::toggle, "Save programs on iCloud", { 312, 192, 248, 24 }, Slot::icloudToggle },
          { Kind::caption, "Knob Mode", { 592, 64, 104, 24 }, Slot::knobModeLabel },
          { Kind::toggle, "Rotary", { 672, 64, 96, 24 }, Slot::rotaryToggle },
          { Kind::toggle, "Vertical", { 768, 64, 96, 24 }, Slot::verticalToggle },
          { Kind::toggle, "Receive MIDI Program Change", { 32, 272, 248, 24 }, Slot::programChangeToggle },
          { Kind::combo, nullptr, { 144, 304, 136, 24 }, Slot::breathControlCombo },
          { Kind::caption, "Breath Control", { 32, 304, 112, 24 } },
          { Kind::textButton, "Restore Factory Presets", { 312, 152, 248, 24 }, Slot::restoreFactoryButton },
          { Kind::textButton, "Load Presets...", { 312, 112, 248, 24 }, Slot::loadButton },
          { Kind::textButton, "Backup Presets...", { 312, 72, 248, 24 }, Slot::backupButton },
          { Kind::combo, nullptr, { 424, 408, 136, 24 }, Slot::viewSizeCombo },
          { Kind::caption, "View Size", { 312, 408, 104, 24 }, Slot::viewSizeLabel },
          { Kind::textButton, "Switch to Mobile View", { 312, 392, 248, 24 }, Slot::switchToMobileButton },
          { Kind::tuningSlider, nullptr, { 88, 112, 176, 24 }, Slot::tuningSlider },
          { Kind::caption, "Hz", { 264, 120, 32, 24 } },
          { Kind::caption, "Tuning", { 32, 112, 56, 24 } },
          { Kind::caption, "Vibrato Control", { 32, 336, 112, 24 } },
          { Kind::combo, nullptr, { 144, 336, 136, 24 }, Slot::vibratoControlCombo },
          { Kind::caption, "Glide Control", { 32, 368, 112, 24 } },
          { Kind::combo, nullptr, { 144, 368, 136, 24 }, Slot::glideControlCombo },
          { Kind::toggle, "Chorus", { 120, 176, 80, 24 }, Slot::chorusBypassToggle },
          { Kind::toggle, "Phaser", { 32, 176, 80, 24 }, Slot::phaserBypassToggle },
          { Kind::toggle, "Delay 1", { 208, 176, 80, 24 }, Slot::delay1BypassToggle },
          { Kind::toggle, "Delay 2", { 32, 200, 80, 24 }, Slot::delay2BypassToggle },
          { Kind::toggle, "Reverb", { 120, 200, 80, 24 }, Slot::reverbBypassToggle },
          { Kind::caption, "FX Bypass", { 32, 152, 104, 24 }, Slot::fxBypassLabel },
          { Kind::caption, "User Name:", { 312, 224, 88, 24 } },
          { Kind::caption, "Trip Key:", { 312, 256, 72, 24 } },
          { Kind::editableLabel, "XXX", { 392, 224, 168, 24 }, Slot::userNameLabel },
          { Kind::editableLabel, "XXX", { 376, 256, 160, 24 }, Slot::tripKeyLabel },
          { Kind::textButton, "?", { 536, 256, 24, 24 }, Slot::tripHelpButton },
          { Kind::combo, nullptr, { 680, 104, 160, 24 }, Slot::languageCombo },
          { Kind::caption, "Language", { 592, 104, 88, 24 }, Slot::languageLabel },
          { Kind::caption, "AU/VST3 plugins", { 312, 328, 120, 24 } },
          { Kind::textButton, "Download", { 432, 328, 128, 24 } },
          { Kind::toggle, "Show download message at launch", { 312, 360, 248, 24 } },
          { Kind::textButton, "Bluetooth MIDI Setup...", {}, Slot::bluetoothMidiButton },
          { Kind::toggle, "Fullscreen", { 312, 424, 150, 24 }, Slot::fullscreenToggle },
          { Kind::heading, "PRESETS", { 312, 40, 248, 24 }, Slot::presetsGroupLabel },
          { Kind::heading, "MIDI", { 32, 240, 248, 24 }, Slot::midiGroupLabel },
          { Kind::heading, "AUDIO", { 32, 40, 248, 24 }, Slot::audioGroupLabel },
          { Kind::heading, "UI", { 592, 40, 248, 24 }, Slot::uiGroupLabel },
          { Kind::heading, "PLUG-INS", { 312, 296, 248, 24 } },
          { Kind::textButton, "Wi-Fi Connection", { 592, 408, 248, 24 }, Slot::wifiButton },
          { Kind::note, "* Restart is required to apply the setting", { 592, 128, 248, 16 } },
          { Kind::link, "End User License Agreement", { 592, 396, 248, 24 }, {}, ConfiguredPage::licenceAgreement },
          { Kind::link, "Privacy Policy", { 592, 416, 248, 24 }, {}, ConfiguredPage::privacyPolicy },
      }, closeRow)
{
    for (auto row : { pluginsHeadingRow, pluginsLabelRow, downloadRow, downloadMessageRow })
        getControl<juce::Component> (row).setVisible (false);

    auto& viewSize = getControl<juce::ComboBox> (viewSizeComboRow);
    int id = 1;

    for (const auto* item : { "Tiny", "Small", "Medium", "Large", "Huge" })
        viewSize.addItem (juce::translate (item), id++);

    // A stored size outside 1..5 selects nothing; the editor takes it as 5.
    viewSize.setSelectedId (processor.getDesktopEditorSize(), juce::dontSendNotification);

    if (processor.wrapperType == juce::AudioProcessor::wrapperType_AudioUnitv3)
    {
        getControl<juce::Component> (switchToMobileRow).setEnabled (false);
        viewSize.setEnabled (false);
    }

    setSize (pageWidth, pageHeight);
    setTransform (juce::AffineTransform::scale (scale));
    updateControls();
}

void MacSettingsComponent::buttonClicked (juce::Button* button)
{
    if (button == &getControl<juce::Button> (switchToMobileRow))
    {
        processor.setMobileEditor (true);
        return;
    }

    // The close deletes this page: nothing may follow.
    DesktopSettingsPage::buttonClicked (button);
}

void MacSettingsComponent::comboBoxChanged (juce::ComboBox* comboBox)
{
    if (comboBox == &getControl<juce::ComboBox> (viewSizeComboRow))
    {
        // Stored unchanged; the open editor takes the new size at once.
        processor.setDesktopEditorSize (comboBox->getSelectedId());
        return;
    }

    DesktopSettingsPage::comboBoxChanged (comboBox);
}

void MacSettingsComponent::resized()
{
    getControl<juce::Component> (bluetoothRow).setBounds (getWidth() / 2 - 406, 408, 248, 24);
}

void MacSettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff323e44));
    g.setColour (juce::Colour (0xc0ffffff));
    g.fillRect (296, 32, 1, 392);
    g.fillRect (576, 24, 1, 400);
}
