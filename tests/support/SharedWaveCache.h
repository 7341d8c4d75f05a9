#pragma once

#include <juce_core/juce_core.h>

namespace velt::test
{
/** Lets the test processes of one build share a single wave-table build.

    Building the tables takes seconds and every test runs in a process of its own
    under a fresh HOME. seedInto copies a cache published by an earlier process of
    the same build into the given HOME; publishFrom copies a freshly written cache
    out of it. A cache older than the running executable is ignored, so a rebuilt
    generator never meets tables from an earlier build.
*/
struct SharedWaveCache
{
    /** Copies the shared cache to home/.config/VELT/wavecache.dat; false when there is none. */
    static bool seedInto (const juce::File& home);

    /** Publishes home's cache for later processes unless a current one exists already. */
    static void publishFrom (const juce::File& home);

    static juce::File getCacheFileIn (const juce::File& home);
    static juce::File getSharedFile();
};
}
