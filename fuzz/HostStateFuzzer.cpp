// A host state blob as a host or the stand-alone holder hands it to setStateInformation,
// followed by the message that carries its user-interface values. Whatever the blob did, the
// state the processor then writes must restore as it is.

#include "fuzz/FuzzHome.h"
#include "processor/VeltAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace
{
juce::MemoryBlock stateOf (VeltAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static FuzzHome home;

    // Never destroyed: the fuzzer ends the process from inside its loop, after the framework's
    // own statics may be gone.
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    static auto* processor = []
    {
        auto* created = new VeltAudioProcessor();

        // The wave tables are built once, before the first input: a process ending while
        // they are built would free them under the loading thread.
        while (created->isLoadingWaveTables())
            juce::Thread::sleep (10);

        return created;
    }();
    (void) gui;

    processor->setStateInformation (data, (int) size);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

    // Restoring the same blob a second time must give the same state: nothing of it is lost.
    const auto restored = stateOf (*processor);
    processor->setStateInformation (restored.getData(), (int) restored.getSize());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    FuzzHome::require (stateOf (*processor) == restored, "a state written by the processor did not restore as it was");
    return 0;
}
