#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A link to a configured page (ConfiguredPage): the caption, the address as its tooltip, and
    a click that opens the address through the checked launcher rather than JUCE's own launch,
    which hands it to a shell. Without an address it shows its caption and opens nothing.
*/
class ConfiguredLinkButton : public juce::HyperlinkButton
{
public:
    /** caption is shown as given; key names the address in the service configuration. */
    ConfiguredLinkButton (const juce::String& caption, const char* key);

    const juce::String& getAddress() const noexcept { return address; }

protected:
    void clicked() override;

private:
    ConfiguredLinkButton (const juce::String& caption, const juce::String& configuredAddress);

    // As configured: the URL object would re-encode its query.
    const juce::String address;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfiguredLinkButton)
};
