#pragma once

#include <juce_core/juce_core.h>

namespace orvojuce
{

/** A request address built from a configured base, or the reason there is none. */
struct CloudAddress
{
    juce::String url;
    juce::String error;

    bool isValid() const noexcept { return error.isEmpty(); }
};

/** Where the two cloud services live. Nothing here is compiled in: every value comes
    from the service configuration (the documented example holds the real services' values),
    and a missing one fails the operation that needs it before anything is sent.

    Bases must be https addresses; plain http is accepted only for the loopback hosts
    127.0.0.1, [::1] and localhost, where the test services run.
*/
struct CloudEndpoints
{
    enum class Service
    {
        googleOAuth,
        googleDrive,
        microsoftLogin,
        microsoftGraph,
        googleVerification,
        microsoftVerification
    };

    juce::String googleOAuthBase;
    juce::String googleDriveBase;
    juce::String microsoftLoginBase;
    juce::String microsoftGraphBase;
    juce::String googleVerificationAddress;
    juce::String microsoftVerificationAddress;
    juce::String googleDriveScope;

    /** Reads the values under their own names ("googleOAuthBase", ... "googleDriveScope"). */
    static CloudEndpoints fromProperties (const juce::PropertySet& properties);

    /** The values of the installation's service configuration (ServiceConfiguration). */
    static CloudEndpoints load();

    /** The setting that holds the base of a service. */
    static const char* settingName (Service service);

    /** The base of service followed by path ("/token"); trailing "/" of the base dropped. */
    CloudAddress addressOf (Service service, const juce::String& path = {}) const;

    /** The empty text when base may be used for requests, else why not. */
    static juce::String checkBase (const juce::String& base);

private:
    const juce::String& baseOf (Service service) const;
};

}
