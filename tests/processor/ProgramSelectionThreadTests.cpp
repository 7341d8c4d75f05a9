#include "tests/support/gui/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace
{
using velt::test::ProcessorHarness;

struct SelectionListener : VeltAudioProcessor::Listener
{
    void currentProgramChanged (int index) override
    {
        offMessageThread = offMessageThread || ! juce::MessageManager::getInstance()->isThisTheMessageThread();
        selections.add (index);
    }

    juce::Array<int> selections;
    bool offMessageThread = false;
};
}

TEST (ProgramSelectionThreads, ASelectionFromAnotherThreadRunsOnTheMessageThread)
{
    ProcessorHarness harness ({ false, true, false });
    auto& processor = *harness;
    SelectionListener listener;
    processor.addProcessorListener (&listener);

    std::thread host ([&processor] { processor.setCurrentProgram (5); });
    host.join();

    EXPECT_EQ (processor.getCurrentProgram(), 0) << "nothing is parsed or told on the host's thread";
    EXPECT_TRUE (listener.selections.isEmpty());

    EXPECT_TRUE (velt::test::pumpUntil ([&] { return processor.getCurrentProgram() == 5; }, 2000));
    EXPECT_EQ (listener.selections, juce::Array<int> ({ 5 }));

    // Several before the message thread runs: the last one wins.
    std::thread burst ([&processor] { for (int p : { 3, 7, 9 }) processor.setCurrentProgram (p); });
    burst.join();
    EXPECT_TRUE (velt::test::pumpUntil ([&] { return processor.getCurrentProgram() == 9; }, 2000));
    EXPECT_EQ (listener.selections.getLast(), 9);

    // On the message thread the selection is made at once.
    processor.setCurrentProgram (2);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
    EXPECT_FALSE (listener.offMessageThread);

    // A selection still on its way is older than what the message thread does next: neither a
    // later selection there nor a restored state is overridden by it.
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    for (const auto& later : std::initializer_list<std::function<void()>> {
             [&processor] { processor.setCurrentProgram (4); },
             [&processor, &state] { processor.setStateInformation (state.getData(), (int) state.getSize()); } })
    {
        std::thread stale ([&processor] { processor.setCurrentProgram (11); });
        stale.join();
        later();
        const auto after = processor.getCurrentProgram();
        velt::test::pumpUntil ([] { return false; }, 100);
        EXPECT_EQ (processor.getCurrentProgram(), after);
        EXPECT_NE (processor.getCurrentProgram(), 11);
    }

    processor.removeProcessorListener (&listener);
}
