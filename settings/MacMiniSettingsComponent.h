#pragma once

#include "settings/DesktopSettingsPage.h"

/** The settings page the editor builds in place of the desktop page while the mobile layout is
    chosen: 568 x 320 at its natural size, with the mobile layout controls ("Switch to Desktop
    View", "Small", "Large") and without the bypass, language, link and hidden controls.
    Its close button closes it before the shared handler would look for a main component's
    panel.
*/
class MacMiniSettingsComponent : public DesktopSettingsPage
{
public:
    static constexpr int pageWidth = 568;
    static constexpr int pageHeight = 320;

    explicit MacMiniSettingsComponent (VeltAudioProcessor& processor);

    void paint (juce::Graphics& g) override;
    void resized() override;
};
