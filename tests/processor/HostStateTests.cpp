#include "engine/VeltCore.h"
#include "programs/ProgramTree.h"
#include "tests/support/gui/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
using velt::test::ProcessorHarness;

ProcessorHarness::Options withoutTables() { return { true, true, false }; }

juce::MemoryBlock stateOf (VeltAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

juce::MemoryBlock blobWith (VeltAudioProcessor& processor, const char* tag, const char* value)
{
    auto xml = xmlOf (stateOf (processor));
    ProgramTree::replaceText (*ProgramTree::findChild (xml.get(), tag), value);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

TEST (HostState, ByteLayoutAndElementOrder)
{
    ProcessorHarness processor (withoutTables());
    const auto block = stateOf (*processor);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);

    EXPECT_EQ (juce::String::toHexString (bytes, 4, 1), "56 43 32 21");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), (int) block.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <VELTState>"));
    EXPECT_FALSE (text.containsChar ('\n'));

    juce::StringArray tags;
    const auto xml = xmlOf (block);

    for (auto* child : xml->getChildIterator())
        tags.add (child->getTagName());

    EXPECT_EQ (tags.joinIntoString (","),
               "CurrentProgram,ProgramIndex,Tuning,MidiProgramChangeFilter,MobileEditor,MobileEditorSize,"
               "DesktopEditorSize,EditorWidth,EditorHeight,KnobMode,BackgroundAudio,BreathCC,VibratoCC,GlideCC,"
               "FxBypassPhaser,FxBypassChorus,FxBypassDelay1,FxBypassDelay2,FxBypassReverb");
}

TEST (HostState, RoundTripRestoresTheEditedProgram)
{
    ProcessorHarness processor (withoutTables());
    processor->setCurrentProgram (7);
    processor->setHostParameterValue (37, 4.4f);
    processor->setKnobMode (0);
    processor->getCore().setTuning (442.0);
    processor->setDesktopEditorSize (3);
    processor->setFxBypass (2, true);
    const auto block = stateOf (*processor);

    processor.recreate();
    processor->setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (processor->getCurrentProgram(), 7);
    EXPECT_FLOAT_EQ (processor->getCore().getParameterValue (37), 4.4f);
    EXPECT_TRUE (processor->isModified());
    EXPECT_TRUE (processor->isParameterChanged (37));
    EXPECT_EQ (processor->getKnobMode(), 0);
    EXPECT_DOUBLE_EQ (processor->getCore().getA4Frequency(), 442.0);
    EXPECT_EQ (processor->getDesktopEditorSize(), 3);
    EXPECT_TRUE (processor->getFxBypass (2));
    EXPECT_FALSE (processor->getFxBypass (3));
    EXPECT_EQ (stateOf (*processor), block);
}

TEST (HostState, OutOfRangeValuesAreLimited)
{
    ProcessorHarness processor (withoutTables());
    const struct { const char* tag; const char* value; std::function<double (VeltAudioProcessor&)> read; double expected; } cases[] = {
        { "KnobMode", "7", [] (VeltAudioProcessor& p) { return p.getKnobMode(); }, 0 },
        { "KnobMode", "1", [] (VeltAudioProcessor& p) { return p.getKnobMode(); }, 1 },
        { "DesktopEditorSize", "9", [] (VeltAudioProcessor& p) { return p.getDesktopEditorSize(); }, 5 },
        { "MobileEditorSize", "0", [] (VeltAudioProcessor& p) { return p.getMobileEditorSize(); }, 1 },
        { "Tuning", "500", [] (VeltAudioProcessor& p) { return p.getCore().getA4Frequency(); }, 445 },
        { "Tuning", "12abc", [] (VeltAudioProcessor& p) { return p.getCore().getA4Frequency(); }, 435 },
        { "ProgramIndex", "128", [] (VeltAudioProcessor& p) { return p.getCurrentProgram(); }, 0 },
        { "ProgramIndex", "9x", [] (VeltAudioProcessor& p) { return p.getCurrentProgram(); }, 9 },
        { "BreathCC", "11", [] (VeltAudioProcessor& p) { return p.getCore().getBreathController(); }, 11 },
    };

    for (const auto& c : cases)
    {
        processor->setCurrentProgram (0);
        const auto block = blobWith (*processor, c.tag, c.value);
        processor->setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (c.read (*processor), c.expected) << c.tag << " " << c.value;
    }
}

TEST (HostState, DamagedBlobsChangeNothing)
{
    ProcessorHarness processor (withoutTables());
    processor->setCurrentProgram (3);
    const auto good = stateOf (*processor);
    processor->setCurrentProgram (5);
    const auto before = stateOf (*processor);

    auto wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    auto zeroLength = good;
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);
    const juce::MemoryBlock shortBlob (good.getData(), 8);
    const juce::MemoryBlock doctype = [&]
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        const juce::String text ("<!DOCTYPE VELTState><VELTState><ProgramIndex>3</ProgramIndex></VELTState>");
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out << text;
        out.writeByte (0);
        return block;
    }();

    for (const juce::MemoryBlock* blob : std::initializer_list<const juce::MemoryBlock*> { &wrongMagic, &zeroLength, &shortBlob, &doctype })
    {
        processor->setStateInformation (blob->getData(), (int) blob->getSize());
        EXPECT_EQ (stateOf (*processor), before);
    }

    processor->setStateInformation (nullptr, 0);
    EXPECT_EQ (processor->getCurrentProgram(), 5);
}

TEST (HostState, SavedDuringAuditionKeepsTheProgramFromBefore)
{
    ProcessorHarness processor (withoutTables());
    processor->setCurrentProgram (2);
    processor->beginPreview();
    processor->previewProgram (9, false);
    const auto xml = xmlOf (stateOf (*processor));
    EXPECT_EQ (ProgramTree::getProgramName (xml.get()), processor->getProgramName (2));
    processor->endPreview (true);
}

TEST (HostState, InterfaceValuesArriveOnTheMessageThread)
{
    ProcessorHarness processor (withoutTables());

    struct Listener : VeltAudioProcessor::Listener
    {
        void fxBypassChanged (int index, bool bypassed) override { calls.add (juce::String (index) + (bypassed ? "+" : "-")); }
        juce::StringArray calls;
    } listener;

    processor->addProcessorListener (&listener);
    auto xml = xmlOf (stateOf (*processor));

    for (auto tag : { "FxBypassPhaser", "FxBypassChorus", "FxBypassDelay1", "FxBypassDelay2", "KnobMode", "MobileEditor",
                      "MobileEditorSize", "DesktopEditorSize", "EditorWidth", "EditorHeight" })
        xml->removeChildElement (ProgramTree::findChild (xml.get(), tag), true);

    ProgramTree::replaceText (*ProgramTree::findChild (xml.get(), "FxBypassReverb"), "1");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    processor->setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_TRUE (processor->getFxBypass (4));
    EXPECT_TRUE (listener.calls.isEmpty()) << "the listeners hear of it on the message thread";
    EXPECT_TRUE (velt::test::pumpUntil ([&listener] { return ! listener.calls.isEmpty(); }));
    EXPECT_EQ (listener.calls.joinIntoString (","), "4+");
    EXPECT_FALSE (processor->getFxBypass (0));
    processor->removeProcessorListener (&listener);
}
}
