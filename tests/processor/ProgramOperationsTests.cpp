#include "effects/OrvofxCore.h"
#include "engine/VeltCore.h"
#include "programs/PatchHash.h"
#include "programs/ProgramTree.h"
#include "tests/support/gui/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
using velt::test::ProcessorHarness;

ProcessorHarness::Options withoutTables() { return { true, true, false }; }

struct ProgramEvents : VeltAudioProcessor::Listener
{
    void currentProgramChanged (int index) override { log.add ("current " + juce::String (index)); }
    void programListChanged() override               { log.add ("list"); }
    void programLoaded() override                    { ++loads; }
    void programModifiedChanged (bool m) override    { lastModified = m; }

    juce::StringArray log;
    int loads = 0;
    bool lastModified = false;
};

int hostIndexOf (VeltAudioProcessor& processor, const char* id)
{
    for (uint32_t i = 0; i < 200; ++i)
        if (juce::String (VeltCore::getParameterInfo (i)->id) == id)
            return (int) i;

    return -1;
}

std::unique_ptr<juce::XmlElement> programTree (const juce::String& fxPart)
{
    return juce::XmlDocument ("<VELTState><CurrentProgram><VELTProgram><Name>Loaded</Name><Author/><Comment/>"
                              "<PatchMD5/><Parameters><Osc1Semi>7</Osc1Semi></Parameters></VELTProgram>"
                              + fxPart + "</CurrentProgram></VELTState>").getDocumentElement();
}

TEST (ProgramSelection, SelectingMarksEditsAgainstTheStoredProgram)
{
    ProcessorHarness processor (withoutTables());
    ProgramEvents events;
    processor->addProcessorListener (&events);

    processor->setCurrentProgram (3);
    EXPECT_EQ (processor->getCurrentProgram(), 3);
    EXPECT_EQ (processor->getCurrentProgramName(), processor->getProgramName (3));
    EXPECT_EQ (events.log.joinIntoString (","), "current 3");
    EXPECT_FALSE (processor->isModified());

    const auto cutoff = hostIndexOf (*processor, "Filter1Frequency");
    const auto stored = processor->getHostParameterValue (cutoff);
    processor->setHostParameterValue (cutoff, stored + 1.0f);
    EXPECT_TRUE (processor->isParameterChanged (cutoff));
    EXPECT_FALSE (processor->isParameterChanged (cutoff + 1));
    EXPECT_TRUE (processor->isModified());
    EXPECT_FALSE (processor->isCurrentProgramUnchanged());

    processor->setHostParameterValue (cutoff, stored);
    EXPECT_FALSE (processor->isModified());
    EXPECT_FALSE (events.lastModified);
    EXPECT_TRUE (processor->isCurrentProgramUnchanged());

    processor->setHostParameterValue (cutoff, stored + 2.0f);
    processor->setCurrentProgram (3);
    EXPECT_FALSE (processor->isModified()) << "selecting the slot again discards the edit";
    EXPECT_FLOAT_EQ (processor->getCore().getParameterValue ((uint32_t) cutoff), stored);

    for (auto index : { -1, 128 })
    {
        processor->setCurrentProgram (index);
        EXPECT_EQ (processor->getCurrentProgram(), 3);
    }

    processor->removeProcessorListener (&events);
}

TEST (ProgramSelection, AuditionCancelRestoresAndCommitKeeps)
{
    ProcessorHarness processor (withoutTables());
    processor->setCurrentProgram (2);
    const auto name = processor->getCurrentProgramName();
    const auto values = [&processor]
    {
        juce::Array<float> all;
        for (int i = 0; i < processor->getNumHostParameters(); ++i)
            all.add (processor->getHostParameterValue (i));
        return all;
    };
    const auto before = values();

    processor->beginPreview();
    for (auto slot : { 20, 40, 60 })
        processor->previewProgram (slot, false);

    EXPECT_EQ (processor->getCurrentProgramName(), name) << "lists keep showing the program from before";
    EXPECT_EQ (juce::String (processor->getCore().getProgramName()), processor->getProgramName (60));
    processor->setCurrentProgram (5);
    EXPECT_EQ (processor->getCurrentProgram(), 2) << "no selection during an audition";

    processor->endPreview (true);
    EXPECT_EQ (processor->getCurrentProgramName(), name);
    EXPECT_EQ (values(), before);
    EXPECT_FALSE (processor->isModified());

    processor->beginPreview();
    processor->previewProgram (60, false);
    processor->endPreview (false);
    EXPECT_EQ (processor->getCurrentProgramName(), processor->getProgramName (60));
    EXPECT_TRUE (processor->isModified());

    // The host parameters show what the engine plays even before the list selects the slot.
    for (int i = 0; i < 200; ++i)
        EXPECT_NEAR (processor->getHostParameterValue (i), processor->getCore().getParameterValue ((uint32_t) i), 0.001f) << i;

    processor->setCurrentProgram (60);
    EXPECT_EQ (processor->getCurrentProgram(), 60);
    EXPECT_FALSE (processor->isModified());
}

TEST (ProgramSelection, PreviewIgnoresIndexesThatAreNoPrograms)
{
    ProcessorHarness processor (withoutTables());
    processor->setCurrentProgram (1);
    const auto name = juce::String (processor->getCore().getProgramName());
    processor->beginPreview();

    for (auto [index, user] : { std::pair { -1, false }, { 128, false }, { 0, true }, { -5, true } })
    {
        processor->previewProgram (index, user);
        EXPECT_EQ (juce::String (processor->getCore().getProgramName()), name);
    }

    processor->endPreview (true);
}

TEST (ProgramSelection, ProgramFieldsAndNames)
{
    ProcessorHarness processor (withoutTables());
    EXPECT_EQ (processor->getBankProgramAuthor (0), "Brellix");
    EXPECT_EQ (processor->getBankProgramComment (0), "Factory Preset");
    EXPECT_EQ (processor->getBankProgramAuthor (128), "(Error: Invalid Data)");

    auto noComment = juce::XmlDocument ("<VELTState><CurrentProgram><VELTProgram><Name>n</Name></VELTProgram>"
                                        "</CurrentProgram></VELTState>").getDocumentElement();
    EXPECT_EQ (VeltAudioProcessor::getProgramField (noComment.get(), "Comment"), "(Error: Invalid Data)");

    processor->setCurrentProgram (4);
    processor->setCurrentProgramName ("Renamed");
    EXPECT_TRUE (processor->isModified());
    processor->setCurrentProgramName (processor->getProgramName (4));
    EXPECT_FALSE (processor->isModified());
}

TEST (ProgramXmlApply, EffectPartRules)
{
    ProcessorHarness processor (withoutTables());
    auto& reverb = processor->getEffect (4);

    const auto before = processor->createCurrentProgramXml();
    processor->applyProgramXml (*programTree ("<FXProgram/>"), true);
    EXPECT_EQ (processor->getCurrentProgramName(), "Loaded");
    const auto after = processor->createCurrentProgramXml();
    EXPECT_TRUE (ProgramTree::findChild (ProgramTree::getCurrentProgram (after.get()), "FXProgram")
                     ->isEquivalentTo (ProgramTree::findChild (ProgramTree::getCurrentProgram (before.get()), "FXProgram"), false))
        << "an empty effect part changes no effect";
    const auto size = reverb.getParameterByName ("Size");
    const auto bypass = reverb.getParameterByName ("Bypass");

    processor->applyProgramXml (*programTree ("<FXProgram><Fx0><FxName>VELT Reverb</FxName><Parameters>"
                                              "<Size>9.00</Size></Parameters></Fx0></FXProgram>"), true);
    EXPECT_EQ (reverb.getParameterByName ("Size"), 9.0f);
    EXPECT_EQ (reverb.getParameterByName ("Bypass"), bypass);
    EXPECT_NE (size, 9.0f);

    processor->applyProgramXml (*programTree (""), true);

    for (int e = 0; e < 5; ++e)
    {
        EXPECT_EQ (processor->getEffect (e).getParameterByName ("Bypass"), 1.0f) << e;
        EXPECT_EQ (processor->getHostParameterValue (processor->getEffectParameterIndex (processor->getEffect (e).getName())), 1.0f);
    }

    EXPECT_EQ (processor->getEffect (2).getParameterByName ("Time"), 0.04f);
    EXPECT_EQ (reverb.getParameterByName ("Size"), 9.0f) << "the default reverb program names RoomSize, no parameter";
}

TEST (ProgramFiles, OnlyProgramFilesLoad)
{
    ProcessorHarness processor (withoutTables());
    const auto folder = processor.getHome();
    const auto write = [&folder] (const char* name, const juce::String& text)
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithText (text);
        return file.getFullPathName();
    };

    const auto name = processor->getCurrentProgramName();
    EXPECT_FALSE (processor->loadProgramFile (write ("other.xml", "<Programs><VELTState/></Programs>")));
    EXPECT_FALSE (processor->loadProgramFile (write ("text.xml", "just text")));
    EXPECT_FALSE (processor->loadProgramFile (folder.getChildFile ("missing.xml").getFullPathName()));
    EXPECT_FALSE (processor->loadProgramFile (write ("doctype.xml", "<!DOCTYPE VELTState>" + programTree ("<FXProgram/>")->toString (juce::XmlElement::TextFormat().withoutHeader()))));
    EXPECT_EQ (processor->getCurrentProgramName(), name);

    EXPECT_TRUE (processor->loadProgramFile (write ("program.xml", programTree ("<FXProgram/>")->toString())));
    EXPECT_EQ (processor->getCurrentProgramName(), "Loaded");
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_TRUE (processor->isModified());
}

TEST (UserPresetList, ScanAndSelect)
{
    ProcessorHarness processor (withoutTables());
    const auto sounds = processor.getHome().getChildFile ("Documents/VELT/Sounds");
    ASSERT_TRUE (sounds.getChildFile ("Sub").createDirectory());
    sounds.getChildFile ("Sub/nofx.xml").replaceWithText (programTree ("")->toString());
    sounds.getChildFile ("bad.xml").replaceWithText ("<VELTState><CurrentProgram/></VELTState>");

    processor->loadUserPresets();
    ASSERT_EQ (processor->getNumUserPresets(), 1);
    EXPECT_EQ (processor->getUserPresetName (0), "Loaded");
    EXPECT_EQ (processor->getUserPresetName (1), "");

    processor->selectUserPreset (0);
    EXPECT_EQ (processor->getCurrentProgramName(), "Loaded");
    EXPECT_EQ (processor->getEffect (1).getParameterByName ("Bypass"), 1.0f);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
}

TEST (BankOperations, MoveKeepsTheCurrentProgramAndStoreChecksAuthors)
{
    ProcessorHarness processor (withoutTables());
    ProgramEvents events;
    processor->addProcessorListener (&events);
    processor->setCurrentProgram (5);
    const auto name5 = processor->getProgramName (5);

    juce::SparseSet<int> rows;
    rows.addRange ({ 2, 3 });
    rows.addRange ({ 5, 6 });
    const auto selection = processor->moveBankPrograms (rows, 4);
    EXPECT_EQ (selection.getTotalRange(), juce::Range<int> (3, 5));
    EXPECT_EQ (processor->getCurrentProgram(), 4);
    EXPECT_EQ (processor->getProgramName (4), name5);
    EXPECT_TRUE (events.log.contains ("list"));

    processor->setUserName ("Player");
    const auto hash = PatchHash::getPatchMD5 (processor->getBankProgram (4));
    EXPECT_TRUE (processor->storeCurrentProgram (4));
    EXPECT_EQ (processor->getBankProgramAuthor (4), "Brellix") << "an unchanged program keeps its author";
    EXPECT_EQ (PatchHash::getPatchMD5 (processor->getBankProgram (4)), hash);

    processor->setHostParameterValue (hostIndexOf (*processor, "Osc1Semi"), 5.0f);
    EXPECT_TRUE (processor->storeCurrentProgram (4));
    EXPECT_EQ (processor->getBankProgramAuthor (4), "Player");
    EXPECT_NE (PatchHash::getPatchMD5 (processor->getBankProgram (4)), hash);
    EXPECT_FALSE (processor->storeCurrentProgram (128));

    processor.recreate();
    EXPECT_EQ (processor->getBankProgramAuthor (4), "Player") << "the bank file holds the stored program";
    processor->removeProcessorListener (&events);
}
}
