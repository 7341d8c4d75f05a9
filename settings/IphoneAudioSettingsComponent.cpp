#include "settings/IphoneAudioSettingsComponent.h"

IphoneAudioSettingsComponent::IphoneAudioSettingsComponent (VeltAudioProcessor& processorToUse)
    : MobileSettingsPage (processorToUse, {
          { Kind::textButton, "Audio Device Settings...", {}, Slot::audioSetupButton },
          { Kind::tuningSlider, nullptr, { 72, 8, 176, 24 }, Slot::tuningSlider },
          { Kind::caption, "Hz", { 248, 8, 32, 24 } },
          { Kind::caption, "Tuning", { 16, 8, 56, 24 } },
          { Kind::toggle, "Background", { 304, 8, 112, 24 } },
          { Kind::caption, "FX Bypass", { 16, 32, 80, 24 } },
          // Created Chorus first; the slots, not the order, choose the effect.
          { Kind::toggle, "Chorus", { 112, 56, 80, 24 }, Slot::chorusBypassToggle },
          { Kind::toggle, "Phaser", { 16, 56, 80, 24 }, Slot::phaserBypassToggle },
          { Kind::toggle, "Delay 1", { 208, 56, 80, 24 }, Slot::delay1BypassToggle },
          { Kind::toggle, "Delay 2", { 16, 80, 80, 24 }, Slot::delay2BypassToggle },
          { Kind::toggle, "Reverb", { 112, 80, 80, 24 }, Slot::reverbBypassToggle },
      })
{
    updateControls();
    setSize (pageWidth, pageHeight);
}

void IphoneAudioSettingsComponent::resized()
{
    if (auto* audioSetup = getSlot<juce::Button> (Slot::audioSetupButton))
        audioSetup->setBounds (getWidth() / 2 + 20, 56, 248, 24);
}
