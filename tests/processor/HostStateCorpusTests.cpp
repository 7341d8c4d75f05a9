#include "engine/VeltCore.h"
#include "programs/ProgramTree.h"
#include "tests/support/HostileCorpus.h"
#include "tests/support/gui/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
using velt::test::ProcessorHarness;

juce::MemoryBlock stateOf (VeltAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (VeltAudioProcessor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    velt::test::pumpUntil ([] { return false; }, 20);
}

/** A program state with count attributes on its root, as a host state blob. */
juce::MemoryBlock stateWithAttributes (int count)
{
    juce::MemoryOutputStream text;
    text << "<VELTState";

    for (int i = 0; i < count; ++i)
        text << " a" << i << "=\"\"";

    text << "><CurrentProgram><VELTProgram><Name>Many</Name><Author/><Comment/><Parameters/></VELTProgram>"
            "</CurrentProgram><BreathCC>11</BreathCC></VELTState>";

    const auto xml = juce::parseXML (text.toString());
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    return blob;
}
}

// Every crafted blob is restored over the same starting state: a refused one leaves the whole
// state exactly as it was, an accepted one is read with every number limited to its use.
TEST (HostStateCorpus, RefusedBlobsChangeNothingAndAcceptedOnesAreClamped)
{
    ProcessorHarness harness ({ true, true, false });
    auto& processor = *harness;
    const auto baseline = stateOf (processor);

    const struct Case
    {
        const char* corpusFile;
        std::function<juce::MemoryBlock()> generate;
        std::function<void()> checkAccepted;   // null: refused
    } cases[] = {
        { "state.bin", {}, [&]
          {
              EXPECT_EQ (processor.getCurrentProgramName(), "Saved Lead");
              EXPECT_EQ (processor.getCore().getParameterValue (1), 5.0f);
              EXPECT_EQ (processor.getKnobMode(), 0);
              EXPECT_EQ (processor.getCore().getBreathController(), 4);
              EXPECT_EQ (processor.getDesktopEditorSize(), 3);
              EXPECT_TRUE (processor.getFxBypass (4));
          } },
        { "huge-numbers.bin", {}, [&]
          {
              EXPECT_EQ (processor.getCurrentProgramName(), "Numbers");
              EXPECT_EQ (processor.getCurrentProgram(), 0);
              EXPECT_EQ (processor.getKnobMode(), 0);
              EXPECT_EQ (processor.getCore().getBreathController(), 127);
              EXPECT_EQ (processor.getCore().getVibratoController(), 0);
              EXPECT_EQ (processor.getCore().getGlideController(), 127);
              EXPECT_EQ (processor.getMobileEditorSize(), 1);
              EXPECT_EQ (processor.getDesktopEditorSize(), 5);
              EXPECT_EQ (processor.getEditorWidth(), 16384);
              EXPECT_EQ (processor.getEditorHeight(), -1);
          } },
        { "deep-nesting.bin", {}, {} },
        { "invalid-utf8.bin", {}, {} },
        { "cut.bin", {}, {} },
        { "doctype.bin", {}, {} },
        { "zero-length.bin", {}, {} },
        { "wrong-magic.bin", {}, {} },
        { "eight-bytes.bin", {}, {} },
        { "nul-inside.bin", {}, {} },
        { "unclosed-root.bin", {}, {} },
        { "100,000 attributes", [] { return stateWithAttributes (100000); }, {} },
        { "30,000 attributes", [] { return stateWithAttributes (30000); }, [&]
          {
              EXPECT_EQ (processor.getCurrentProgramName(), "Many");
              EXPECT_EQ (processor.getCore().getBreathController(), 11);
          } },
    };

    for (const auto& c : cases)
    {
        const auto blob = c.generate ? c.generate() : velt::test::readHostileCorpus ("host-state", c.corpusFile);
        ASSERT_GT (blob.getSize(), 0u) << c.corpusFile;

        testing::internal::CaptureStdout();
        restore (processor, baseline);
        const auto before = stateOf (processor);
        restore (processor, blob);
        const auto printed = testing::internal::GetCapturedStdout();

        if (c.checkAccepted)
        {
            SCOPED_TRACE (c.corpusFile);
            c.checkAccepted();
        }
        else
        {
            EXPECT_EQ (stateOf (processor), before) << c.corpusFile << ": refused whole\n" << printed;
        }
    }
}
