#pragma once

#include <juce_core/juce_core.h>

namespace orvojuce
{

/** Opens a web page in the user's default browser through xdg-open.

    JUCE's URL::launchInDefaultBrowser hands the address to /bin/sh inside double quotes
    without escaping, and runs it directly when it names an executable. Here the address must
    pass EndpointGuard::isSafePageAddress and reaches xdg-open as its single argument through
    an argument vector; xdg-open runs detached, so a browser that stays open never holds the
    caller.
*/
struct BrowserLauncher
{
    /** False, opening nothing, when the address is refused or xdg-open cannot be started. */
    static bool openPage (const juce::String& address);
};

} // namespace orvojuce
