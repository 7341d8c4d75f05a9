#pragma once

#include <juce_core/juce_core.h>

/** The web pages the settings pages open: addresses of the service configuration
    (orvojuce::ServiceConfiguration), read afresh on each use. None is built in; a page
    without an address opens nothing.
*/
namespace ConfiguredPage
{
/** The configuration keys of the pages. */
constexpr const char* pluginDownload = "pluginDownloadPage";
constexpr const char* licenceAgreement = "licenceAgreementPage";
constexpr const char* privacyPolicy = "privacyPolicyPage";

/** The address configured under key, trimmed; empty when none is configured. */
juce::String getAddress (const char* key);

/** Opens address in the default browser through the checked launcher; false, opening
    nothing, when it is empty, not https or refused by the launcher. */
bool openAddress (const juce::String& address);

/** openAddress with the address configured under key. */
bool open (const char* key);
}
