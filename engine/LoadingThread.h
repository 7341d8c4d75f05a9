#pragma once

#include <juce_core/juce_core.h>

class VeltCore;

/** Loads or builds the shared wave tables for one core, once, on a thread of its own, with
    the wave cache in the folder it is handed.

    The build rate is taken when the loader is made, on the creating thread, so
    the thread never reads the core's sample rate while a prepare may change it.
    The thread's end is the signal that the core's tables are ready. Destroy the
    loader before its core: destruction waits for the run to finish.
*/
class LoadingThread : public juce::Thread
{
public:
    LoadingThread (VeltCore& coreToLoad, double buildSampleRate, juce::File cacheFolder);
    ~LoadingThread() override;

    void run() override;

    /** While held, every loader waits before it loads: the views' loading state lasts until
        releaseAll(). For tests of that state; a held loader's destruction waits too. */
    static void holdAll();
    static void releaseAll();

private:
    VeltCore& core;
    const double sampleRate;
    const juce::File cacheFolder;

    JUCE_DECLARE_NON_COPYABLE (LoadingThread)
};
