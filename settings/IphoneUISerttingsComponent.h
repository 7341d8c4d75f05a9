#pragma once

#include "settings/MobileSettingsPage.h"

/** The UI tab of the mobile settings container (the class name is spelt so): knob mode,
    language, the switch back to the desktop layout, the two mobile sizes and the links to the
    licence agreement and the privacy policy. The view size caption, the full-screen toggle
    and the Wi-Fi button are hidden everywhere.

    The licence link is made after "Small" and "Large" and lies over their lowest 8 units, so
    a press there opens the link. */
class IphoneUISerttingsComponent : public MobileSettingsPage
{
public:
    explicit IphoneUISerttingsComponent (VeltAudioProcessor& processor);

    juce::HyperlinkButton& getLicenceLink() const { return getControl<juce::HyperlinkButton> (licenceRow); }
    juce::HyperlinkButton& getPrivacyPolicyLink() const { return getControl<juce::HyperlinkButton> (privacyPolicyRow); }

    void resized() override {}

private:
    static constexpr size_t fullscreenRow = 9;
    static constexpr size_t licenceRow = 11;
    static constexpr size_t privacyPolicyRow = 12;
    static constexpr size_t restartNoteRow = 13;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneUISerttingsComponent)
};
