#include "settings/ConfiguredLinkButton.h"

#include "settings/ConfiguredPage.h"

ConfiguredLinkButton::ConfiguredLinkButton (const juce::String& caption, const char* key)
    : ConfiguredLinkButton (caption, ConfiguredPage::getAddress (key))
{
}

ConfiguredLinkButton::ConfiguredLinkButton (const juce::String& caption, const juce::String& configuredAddress)
    : juce::HyperlinkButton (caption, juce::URL (configuredAddress)),
      address (configuredAddress)
{
    setButtonText (caption);
    setTooltip (address);
}

void ConfiguredLinkButton::clicked()
{
    ConfiguredPage::openAddress (address);
}
