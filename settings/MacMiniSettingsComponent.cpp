#include "settings/MacMiniSettingsComponent.h"

namespace
{
// Rows of the table below (from 0) that the page lays out or hides itself.
constexpr size_t closeRow = 0;
constexpr size_t icloudRow = 3;
constexpr size_t loadRow = 11;
}

MacMiniSettingsComponent::MacMiniSettingsComponent (VeltAudioProcessor& processorToUse)
    : DesktopSettingsPage (processorToUse, {
          { Kind::closeButton, "X", {}, Slot::closeButton },
          { Kind::title, "SETTINGS", { 8, 8, 128, 24 } },
          { Kind::textButton, "Open Audio and MIDI Setup...", { 24, 120, 248, 24 }, Slot::audioSetupButton },
          { Kind::toggle, "Save presets on iCloud", { 296, 216, 248, 24 }, Slot::icloudToggle },
          { Kind::caption, "Knob Mode", { 296, 72, 88, 24 } },
          { Kind::toggle, "Rotary", { 384, 72, 80, 24 }, Slot::rotaryToggle },
          { Kind::toggle, "Vertical", { 472, 72, 88, 24 }, Slot::verticalToggle },
          { Kind::toggle, "Receive MIDI Program Change", { 296, 40, 248, 24 }, Slot::programChangeToggle },
          { Kind::combo, nullptr, { 136, 200, 136, 24 }, Slot::breathControlCombo },
          { Kind::caption, "Breath Control", { 24, 200, 112, 24 } },
          { Kind::textButton, "Restore Factory Presets", { 296, 184, 248, 24 }, Slot::restoreFactoryButton },
          { Kind::textButton, "Load all programs...", {}, Slot::loadButton },
          { Kind::textButton, "Backup all programs...", { 296, 104, 248, 24 }, Slot::backupButton },
          { Kind::textButton, "Switch to Desktop View", { 24, 40, 248, 24 }, Slot::switchToDesktopButton },
          { Kind::caption, "View Size", { 24, 80, 80, 24 } },
          { Kind::textButton, "Small", { 112, 80, 72, 24 }, Slot::smallSizeButton },
          { Kind::textButton, "Large", { 200, 80, 72, 24 }, Slot::largeSizeButton },
          { Kind::tuningSlider, nullptr, { 80, 160, 176, 24 }, Slot::tuningSlider },
          { Kind::caption, "Hz", { 256, 160, 32, 24 } },
          { Kind::caption, "Tuning", { 24, 160, 56, 24 } },
          { Kind::combo, nullptr, { 136, 232, 136, 24 }, Slot::vibratoControlCombo },
          { Kind::caption, "Vibrato Control", { 24, 232, 112, 24 } },
          { Kind::caption, "Glide Control", { 24, 264, 112, 24 } },
          { Kind::combo, nullptr, { 136, 264, 136, 24 }, Slot::glideControlCombo },
          { Kind::caption, "User Name:", { 296, 248, 88, 24 } },
          { Kind::caption, "Trip Key:", { 296, 280, 72, 24 } },
          { Kind::editableLabel, "XXX", { 376, 248, 168, 24 }, Slot::userNameLabel },
          { Kind::editableLabel, "XXX", { 360, 280, 160, 24 }, Slot::tripKeyLabel },
          { Kind::textButton, "?", { 520, 280, 24, 24 }, Slot::tripHelpButton },
      }, closeRow)
{
    updateControls();
    getControl<juce::Component> (icloudRow).setVisible (false);
    setSize (pageWidth, pageHeight);
}

void MacMiniSettingsComponent::resized()
{
    getControl<juce::Component> (closeRow).setBounds (getWidth() / 2 + 252, 8, 24, 24);
    getControl<juce::Component> (loadRow).setBounds (getWidth() / 2 + 12, 144, 248, 24);
}

void MacMiniSettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff323e44));
}
