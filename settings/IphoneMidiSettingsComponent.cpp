#include "settings/IphoneMidiSettingsComponent.h"

IphoneMidiSettingsComponent::IphoneMidiSettingsComponent (VeltAudioProcessor& processorToUse)
    : MobileSettingsPage (processorToUse, {
          { Kind::toggle, "Receive MIDI Program Change", { 304, 8, 248, 24 }, Slot::programChangeToggle },
          { Kind::combo, nullptr, {}, Slot::breathControlCombo },
          { Kind::caption, "Breath Control", { 16, 8, 112, 24 } },
          { Kind::caption, "Vibrato Control", { 16, 40, 112, 24 } },
          { Kind::combo, nullptr, {}, Slot::vibratoControlCombo },
          { Kind::caption, "Glide Control", { 16, 72, 112, 24 } },
          { Kind::combo, nullptr, {}, Slot::glideControlCombo },
          { Kind::textButton, "Bluetooth MIDI Setup...", {}, Slot::bluetoothMidiButton },
      })
{
    updateControls();
    setSize (pageWidth, pageHeight);
}

void IphoneMidiSettingsComponent::resized()
{
    const auto comboX = getWidth() / 2 - 156;
    int y = 8;

    for (const auto slot : { Slot::breathControlCombo, Slot::vibratoControlCombo, Slot::glideControlCombo })
    {
        if (auto* combo = getSlot<juce::ComboBox> (slot))
            combo->setBounds (comboX, y, 136, 24);

        y += 32;
    }

    if (auto* bluetooth = getSlot<juce::Button> (Slot::bluetoothMidiButton))
        bluetooth->setBounds (getWidth() / 2 + 20, 72, 248, 24);
}
