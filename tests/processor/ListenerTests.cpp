#include "processor/ProcessorMessages.h"
#include "tests/support/gui/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using velt::test::BlockRenderer;
using velt::test::ProcessorHarness;

struct Log
{
    juce::StringArray entries;
    bool allOnMessageThread = true;

    void add (const juce::String& entry)
    {
        allOnMessageThread = allOnMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        entries.add (entry);
    }
};

struct NamedListener : VeltAudioProcessor::Listener
{
    NamedListener (Log& logToUse, juce::String nameToUse) : log (logToUse), name (std::move (nameToUse)) {}

    void fxBypassChanged (int index, bool on) override { log.add (name + " bypass " + juce::String (index) + (on ? " on" : " off")); }
    void currentProgramChanged (int index) override { log.add (name + " program " + juce::String (index)); }
    void communityPatchDownloaded (int index) override { log.add (name + " downloaded " + juce::String (index)); }
    void communityPatchListChanged() override { log.add (name + " list"); }
    void audioBlockProcessed (const juce::AudioBuffer<float>&) override { ++taps; }

    Log& log;
    juce::String name;
    std::atomic<int> taps { 0 };
};

TEST (ProcessorListeners, AddRemoveAndOrder)
{
    ProcessorHarness processor ({ true, true, false });
    Log log;
    NamedListener first (log, "first"), second (log, "second");

    processor->addProcessorListener (&first);
    processor->addProcessorListener (&second);
    processor->addProcessorListener (&first);
    processor->setFxBypass (3, true);
    EXPECT_EQ (log.entries, juce::StringArray ({ "first bypass 3 on", "second bypass 3 on" }));
    EXPECT_TRUE (processor->getFxBypass (3));

    // Registered twice, removed once: gone.
    processor->removeProcessorListener (&first);
    processor->removeProcessorListener (&first);
    processor->setFxBypass (1, false);
    EXPECT_EQ (log.entries.size(), 3);
    EXPECT_EQ (log.entries[2], "second bypass 1 off");

    // An index outside the chain changes nothing and tells nobody.
    processor->setFxBypass (7, true);
    EXPECT_FALSE (processor->getFxBypass (7));
    EXPECT_EQ (log.entries.size(), 3);

    processor->removeProcessorListener (&second);
}

TEST (ProcessorListeners, PostedMessagesArriveOnTheMessageThread)
{
    ProcessorHarness processor ({ true, true, false });
    Log log;
    NamedListener listener (log, "l");
    processor->addProcessorListener (&listener);

    std::thread worker ([&]
    {
        (new PatchDownloadedMessage (*processor, 4))->post();
        (new PatchAlreadyDownloadedMessage (*processor, 5))->post();
        (new PatchListUpdatedMessage (*processor, [&log] (VeltAudioProcessor&) { log.add ("install"); }))->post();
    });
    worker.join();

    EXPECT_TRUE (velt::test::pumpUntil ([&] { return log.entries.size() == 4; }));
    EXPECT_EQ (log.entries, juce::StringArray ({ "l downloaded 4", "l downloaded 5", "install", "l list" }));
    EXPECT_TRUE (log.allOnMessageThread);
    processor->removeProcessorListener (&listener);
}

TEST (ProcessorListeners, MessagePostedBeforeDestructionIsHarmless)
{
    ProcessorHarness processor ({ true, true, false });
    Log log;
    bool installed = false;

    (new PatchDownloadedMessage (*processor, 1))->post();
    (new PatchListUpdatedMessage (*processor, [&installed] (VeltAudioProcessor&) { installed = true; }))->post();
    processor.destroy();

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (installed);
}

TEST (ProcessorListeners, AudioTapSkipsBlocksWhileTheLockIsHeld)
{
    ProcessorHarness processor;
    Log log;
    NamedListener listener (log, "tap");
    processor->addProcessorListener (&listener);

    std::atomic<bool> locked { false }, release { false };
    std::thread holder ([&]
    {
        const juce::ScopedLock lock (processor->getListenerLock());
        locked = true;

        while (! release)
            juce::Thread::sleep (1);
    });

    while (! locked)
        juce::Thread::sleep (1);

    // Blocks render on this thread while another holds the lock: none waits, none is tapped.
    BlockRenderer::render (*processor, 2, 64 * 32, 64);
    EXPECT_EQ (listener.taps.load(), 0);

    release = true;
    holder.join();

    BlockRenderer::render (*processor, 2, 64 * 3, 64);
    EXPECT_EQ (listener.taps.load(), 3);
    processor->removeProcessorListener (&listener);
}
}
