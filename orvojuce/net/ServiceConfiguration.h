#pragma once

#include <juce_core/juce_core.h>

namespace orvojuce
{

/** The installation's settings for the web services: base addresses, the community list
    token, product codes and client ids. None of them is compiled into the program.

    They live in one JUCE property file in its XML form (PROPERTIES > VALUE name= val=), keys
    in lowerCamelCase and compared exactly. The file is the one the environment variable
    VELT3_SERVICES_FILE names, else "VELT3Services.settings" beside the application settings
    (~/.VELT3 on Linux). Read afresh on each call, so an edit takes effect with the next
    request.
*/
struct ServiceConfiguration
{
    static juce::File getFile();

    /** The file's values; an empty set when the file is missing, unreadable, not a property
        file or carries a DOCTYPE (which JUCE's parser would resolve). */
    static juce::PropertySet load();
};

} // namespace orvojuce
