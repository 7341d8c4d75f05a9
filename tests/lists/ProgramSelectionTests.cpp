// The selection protocol on a real processor, without any component: what the engine plays,
// what the host sees, the program index, the preview flag and the notices after each
// sequence of steps.

#include "lists/ProgramSelection.h"
#include "tests/lists/ListTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace velt::test::lists;
using velt::test::ProcessorHarness;

TEST (ProgramSelection, AuditionCommitAndCancelLeaveTheProcessorAsTheListSays)
{
    ProcessorHarness processor;
    const auto slots = captureSlots (*processor, { 0, 3, 5, 7, 9 });
    ASSERT_FALSE (slots.at (7).engine == slots.at (9).engine);

    struct Case
    {
        const char* what;
        std::vector<int> auditions;
        std::function<void (ProgramSelection&)> end;
        int playing;              // the slot whose engine and host values are left
        int current;
        std::vector<int> changes;
        bool markedModified;
    };

    const Case cases[] = {
        { "three auditions, cancel", { 3, 5, 7 }, [] (ProgramSelection& s) { s.cancel(); }, 0, 0, {}, false },
        { "audition 7, commit 9", { 7 }, [] (ProgramSelection& s) { s.commit (9); }, 9, 9, { 9 }, false },
        // Nothing to select: the audition is kept and handed to the host, under the old number.
        { "audition 7, commit no slot", { 7 }, [] (ProgramSelection& s) { s.commit (-1); }, 7, 0, {}, true },
        { "audition 7, commit past the end", { 7 }, [] (ProgramSelection& s) { s.commit (128); }, 7, 0, {}, true },
        { "no audition, commit 5", {}, [] (ProgramSelection& s) { s.commit (5); }, 5, 5, { 5 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor->setCurrentProgram (0);
        int closes = 0;
        ProgramSelection selection (*processor, [&closes] { ++closes; });
        ListenerLog log (*processor);

        selection.beginPreview();
        selection.reloadBank();

        for (auto slot : c.auditions)
        {
            selection.audition (slot, false);
            EXPECT_EQ (captureState (*processor).engine, slots.at (slot).engine);
            EXPECT_EQ (captureState (*processor).host, slots.at (0).host);
        }

        // While the preview lasts the processor refuses selections from elsewhere.
        processor->setCurrentProgram (3);
        EXPECT_EQ (processor->getCurrentProgram(), 0);
        EXPECT_TRUE (processor->isPreviewing());
        EXPECT_EQ (closes, 0);

        c.end (selection);
        EXPECT_EQ (closes, 1);
        EXPECT_FALSE (processor->isPreviewing());
        EXPECT_TRUE (captureState (*processor) == slots.at (c.playing));
        EXPECT_EQ (processor->getCurrentProgram(), c.current);
        EXPECT_EQ (log.programChanges, c.changes);
        EXPECT_EQ (processor->isCurrentProgramUnchanged(), ! c.markedModified);
    }

    // Without a preview a cancel only closes, and without an editor closing does nothing.
    processor->setCurrentProgram (0);
    ProgramSelection plain (*processor);
    plain.audition (9, false);
    plain.cancel();
    EXPECT_EQ (captureState (*processor).engine, slots.at (9).engine);
    plain.audition (500, false);
    plain.audition (-1, true);
    EXPECT_EQ (captureState (*processor).engine, slots.at (9).engine);
}

TEST (ProgramSelection, OverwriteAsksWithTheNamesAndStoresTheEditBuffer)
{
    ProcessorHarness processor;
    processor->setCurrentProgramName ("Lead A");
    const auto target = processor->getProgramName (5);

    EXPECT_EQ (ProgramSelection (*processor).getOverwriteQuestion (5, "\n\n"), "Are you sure to overwrite?\n\nLead A >> 005:" + target);
    EXPECT_EQ (ProgramSelection (*processor).getOverwriteQuestion (12, "\n"),
               "Are you sure to overwrite?\nLead A >> 012:" + processor->getProgramName (12));

    // With no editor there is nowhere to ask.
    bool answered = false;
    EXPECT_FALSE (ProgramSelection (*processor).askOverwrite (5, "\n", [&answered] (int) { answered = true; }));
    EXPECT_FALSE (answered);

    auto* cutoff = processor->getParameters()[1];
    cutoff->setValueNotifyingHost (cutoff->getValue() > 0.5f ? 0.2f : 0.8f);
    const auto editedCutoff = cutoff->getValue();

    int closes = 0;
    ListenerLog log (*processor);
    ProgramSelection (*processor, [&closes] { ++closes; }).overwrite (5);

    EXPECT_EQ (closes, 1);
    EXPECT_EQ (processor->getCurrentProgram(), 5);
    EXPECT_EQ (log.programChanges, std::vector<int> { 5 });
    EXPECT_NEAR (cutoff->getValue(), editedCutoff, 1.0e-6f);

    // The slot on disk holds the edit buffer, with its hash.
    const auto onDisk = readBankFile (*processor);
    ASSERT_NE (onDisk, nullptr);
    auto* stored = onDisk->getChildElement (5);
    EXPECT_EQ (VeltAudioProcessor::getProgramField (stored, "Name"), "Lead A");
    EXPECT_EQ (VeltAudioProcessor::hashProgramTree (stored), engineHash (*processor));
    EXPECT_EQ (VeltAudioProcessor::getPatchMD5 (stored), engineHash (*processor));
}
}
