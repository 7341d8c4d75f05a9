#include "settings/PluginDownloadPage.h"

#include "orvojuce/net/BrowserLauncher.h"
#include "orvojuce/net/ServiceConfiguration.h"

juce::String PluginDownloadPage::getAddress()
{
    return orvojuce::ServiceConfiguration::load().getValue ("pluginDownloadPage").trim();
}

bool PluginDownloadPage::open()
{
    const auto address = getAddress();

    // A page for people to download from: https only, loopback addresses included.
    if (! address.startsWithIgnoreCase ("https://"))
        return false;

    return orvojuce::BrowserLauncher::openPage (address);
}
