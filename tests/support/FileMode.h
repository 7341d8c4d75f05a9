#pragma once

#include <juce_core/juce_core.h>

namespace velt::test
{
/** The permission bits of what lies at the path (a link itself, not its target); -1 when nothing does. */
int fileModeOf (const juce::File& file);
}
