#pragma once

#include <juce_core/juce_core.h>

namespace velt::bench
{
/** Program number (0..127) of the embedded factory bank, parsed on first use; null when the
    bank has no such program. */
const juce::XmlElement* factoryProgram (int number);
}
