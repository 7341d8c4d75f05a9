#pragma once

#include <juce_core/juce_core.h>

namespace velt::test
{
/** Gives a temporary home a wave cache for 44.1 kHz without generating one in every test process.

    The first test process of a build folder generates the cache once into a folder of the
    temporary directory named after the engine library's path and its modification time (under
    a file lock, so parallel processes wait for that one build); every process then links its
    home's cache path to that file, and the loader reads it from the page cache. A rebuilt
    engine library gets a fresh cache and removes the folders of its older builds.

    Call it on a TemporaryHome's folder before anything starts a LoadingThread.
*/
void linkSharedWaveCache (const juce::File& home);
}
