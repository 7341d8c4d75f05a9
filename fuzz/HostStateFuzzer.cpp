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

namespace
{
VeltAudioProcessor* processor = nullptr;
}

// The processor is made once, with its wave tables built, before the first input (outside any
// input's time limit). It is never destroyed: the fuzzer ends the process from inside its loop,
// after the framework's own statics may be gone.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    static FuzzHome home;
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    (void) gui;
    processor = new VeltAudioProcessor();

    while (processor->isLoadingWaveTables())
        juce::Thread::sleep (10);

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    processor->setStateInformation (data, (int) size);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

    // Restoring the same blob a second time must give the same state: nothing of it is lost.
    const auto restored = stateOf (*processor);
    processor->setStateInformation (restored.getData(), (int) restored.getSize());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    FuzzHome::require (stateOf (*processor) == restored, "a state written by the processor did not restore as it was");
    return 0;
}
