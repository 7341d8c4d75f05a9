#include "orvojuce/net/BrowserLauncher.h"

#include "orvojuce/net/EndpointGuard.h"
#include "orvojuce/net/ProcessRunner.h"

namespace orvojuce
{

bool BrowserLauncher::openPage (const juce::String& address)
{
    if (! EndpointGuard::isSafePageAddress (address))
        return false;

    juce::String error;
    return ProcessRunner::launchDetached ({ "xdg-open", address }, error);
}

} // namespace orvojuce
