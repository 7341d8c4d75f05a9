#pragma once

#include <juce_core/juce_core.h>

/** The page the settings pages' download button opens: the address "pluginDownloadPage" of the
    service configuration (orvojuce::ServiceConfiguration), read afresh on each use. */
struct PluginDownloadPage
{
    /** The configured address, trimmed; empty when none is configured. */
    static juce::String getAddress();

    /** Opens the page in the default browser through the checked launcher; false, opening
        nothing, when the address is empty, not https or refused by the launcher. */
    static bool open();
};
