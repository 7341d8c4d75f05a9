#pragma once

#include <juce_core/juce_core.h>

namespace orvojuce
{

/** The client registrations of the embedding application with the two services.
    Read from the service configuration, never compiled in; kept in memory only, and never
    written to a file, a log or the screen.
*/
struct CloudCredentials
{
    juce::String googleClientId;
    juce::String googleClientSecret;
    juce::String oneDriveClientId;
    juce::String oneDriveClientSecret;

    /** Reads the values under their own names ("googleClientId", ... "oneDriveClientSecret"). */
    static CloudCredentials fromProperties (const juce::PropertySet& properties);

    /** The values of the installation's service configuration (ServiceConfiguration). */
    static CloudCredentials load();
};

}
