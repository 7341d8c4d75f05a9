#include "settings/IphoneUISerttingsComponent.h"

#include "settings/ConfiguredPage.h"

IphoneUISerttingsComponent::IphoneUISerttingsComponent (VeltAudioProcessor& processorToUse)
    : MobileSettingsPage (processorToUse, {
          { Kind::caption, "Knob Mode", { 16, 8, 104, 24 } },
          { Kind::toggle, "Rotary", { 16, 32, 104, 24 }, Slot::rotaryToggle },
          { Kind::toggle, "Vertical", { 16, 64, 104, 24 }, Slot::verticalToggle },
          { Kind::textButton, "Switch to Desktop View", { 328, 8, 224, 24 }, Slot::switchToDesktopButton },
          { Kind::caption, "View Size", { 328, 48, 80, 24 }, Slot::viewSizeLabel },
          { Kind::textButton, "Small", { 408, 48, 64, 24 }, Slot::smallSizeButton },
          { Kind::textButton, "Large", { 488, 48, 64, 24 }, Slot::largeSizeButton },
          { Kind::combo, nullptr, { 144, 32, 112, 24 }, Slot::languageCombo },
          { Kind::caption, "Language", { 144, 8, 112, 24 } },
          { Kind::toggle, "Fullscreen", { 408, 80, 110, 24 }, Slot::fullscreenToggle },
          { Kind::textButton, "Wi-Fi Connection", { 144, 80, 144, 24 }, Slot::wifiButton },
          { Kind::link, "End User License Agreement", { 304, 64, 248, 16 }, {}, ConfiguredPage::licenceAgreement },
          { Kind::link, "Privacy Policy", { 304, 80, 248, 16 }, {}, ConfiguredPage::privacyPolicy },
          { Kind::caption, "* Restart is required", { 144, 56, 112, 16 } },
      })
{
    // The refresh gives the full-screen toggle its click callback instead.
    getControl<juce::Button> (fullscreenRow).removeListener (this);
    getControl<juce::Label> (restartNoteRow).setFont (juce::Font (12.0f, juce::Font::plain));

    setSize (pageWidth, pageHeight);
    updateControls();
}
