#include "settings/ConfiguredPage.h"

#include "orvojuce/net/BrowserLauncher.h"
#include "orvojuce/net/ServiceConfiguration.h"

namespace ConfiguredPage
{
juce::String getAddress (const char* key)
{
    return orvojuce::ServiceConfiguration::load().getValue (key).trim();
}

bool openAddress (const juce::String& address)
{
    // Pages for people to read: https only, loopback addresses included.
    if (! address.startsWithIgnoreCase ("https://"))
        return false;

    return orvojuce::BrowserLauncher::openPage (address);
}

bool open (const char* key)
{
    return openAddress (getAddress (key));
}
}
