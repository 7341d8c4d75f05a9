/*
 * Follows the factory programs from the embedded bank to the preset file written at first start.
 * The embedded bank must equal the generator's output and hold complete, distinct programs with
 * matching hashes. ProgramCompleter then runs both as the callback a ProgramBank applies on
 * loading and directly on a sparse tree. Completion adds parameters and so changes hashes, which
 * is why the embedded and the written bank are held to different counts.
 */
#include "FactoryBankBuilder.h"
#include "effects/EffectChain.h"
#include "engine/VeltCore.h"
#include "programs/FactoryResources.h"
#include "programs/PatchHash.h"
#include "programs/ProgramBank.h"
#include "programs/ProgramCompleter.h"
#include "programs/ProgramTree.h"
#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    // Returns the sound parameters below VELTProgram, not the Parameters element that each effect
    // has of its own. The result points into the given tree, which keeps ownership, and can be
    // used to change it.
    juce::XmlElement* parametersOf (const juce::XmlElement* tree)
    {
        return ProgramTree::findChild (ProgramTree::getVeltProgram (tree), "Parameters");
    }
}

TEST (FactoryBank, EmbeddedBankIsTheGeneratorsOutput)
{
    juce::String error;
    const auto built = buildFactoryBank (error);
    ASSERT_NE (built, nullptr) << error;
    const auto embedded = FactoryResources::parseFactoryBank();
    ASSERT_NE (embedded, nullptr);
    // With false, the order of attributes counts too, not just that of the elements.
    EXPECT_TRUE (embedded->isEquivalentTo (built.get(), false))
        << "resources/factory/FactoryBank.xml is out of date: run velt-factory-bank on it";
}

TEST (FactoryBank, ProgramsAreCompleteAndHashed)
{
    const auto bank = FactoryResources::parseFactoryBank();
    ASSERT_NE (bank, nullptr);
    ASSERT_EQ (bank->getTagName(), "Programs");
    ASSERT_EQ (bank->getNumChildElements(), 128);

    std::set<juce::String> names, hashes;
    int emptyComments = 0;

    for (auto* program : bank->getChildIterator())
    {
        const auto name = ProgramTree::getProgramName (program);
        EXPECT_TRUE (name.isNotEmpty());
        EXPECT_TRUE (names.insert (name).second) << "duplicate name " << name;
        EXPECT_EQ (ProgramTree::getProgramField (program, "Author"), "Brellix");

        const auto comment = ProgramTree::getProgramField (program, "Comment");
        emptyComments += comment.isEmpty() ? 1 : 0;
        EXPECT_TRUE (comment.isEmpty() || comment == "Factory Preset");

        // computePatchMD5 stores its result in the tree it is given. Run on the program itself, it
        // could overwrite the stored hash before the comparison and hide a stale one.
        juce::XmlElement copy (*program);
        EXPECT_EQ (PatchHash::computePatchMD5 (&copy), PatchHash::getPatchMD5 (program)) << name;
        // The hash leaves out name, author and comment, so a repeated one points to two programs
        // with the same parameter and effect texts.
        EXPECT_TRUE (hashes.insert (PatchHash::getPatchMD5 (program)).second) << name << " sounds like another program";

        auto* parameters = parametersOf (program);
        ASSERT_EQ (parameters->getNumChildElements(), 200);

        // Order matters as well as presence, because the hash joins the texts in element order.
        // Position 151 holds Dummy151 instead of the table's id.
        for (int i = 0; i < 200; ++i)
            EXPECT_EQ (parameters->getChildElement (i)->getTagName(),
                       i == 151 ? juce::String ("Dummy151") : juce::String (VeltCore::getParameterInfo ((uint32_t) i)->id));

        juce::StringArray effectNames;

        for (auto* entry : ProgramTree::findChild (ProgramTree::getCurrentProgram (program), "FXProgram")->getChildIterator())
            effectNames.add (entry->getTagName() + "=" + ProgramTree::getChildElementText (entry, "FxName"));

        EXPECT_EQ (effectNames.joinIntoString (","),
                   "Fx0=VELT Phaser,Fx1=VELT Chorus,Fx2=VELT Delay1,Fx3=VELT Delay2,Fx4=VELT Reverb");
    }

    // Exactly one of the 128 programs has no comment; the check in the loop holds the others to
    // the same fixed text.
    EXPECT_EQ (emptyComments, 1);
}

TEST (FactoryBank, FirstStartWritesCompletedBankOnce)
{
    TemporaryHome home;
    const auto factory = FactoryResources::parseFactoryBank();
    EffectChain effects;
    ProgramCompleter completer (effects);
    const auto file = home.getFolder().getChildFile ("Default.veltpresets");

    {
        // No save is called here, so load itself must create the file. The lambda refers to
        // completer, which was built on effects, so both are declared first and outlive the banks.
        ProgramBank bank (file, *factory, [&completer] (juce::XmlElement& tree) { completer.completeProgramTree (tree); });
        bank.load (false);
        ASSERT_EQ (bank.getNumPrograms(), 128);
    }

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto* data = static_cast<const char*> (bytes.getData());
    EXPECT_EQ (data[bytes.getSize() - 1], 0);
    // The file ends in a zero byte that is not part of the XML, hence one byte less.
    const auto text = juce::String::fromUTF8 (data, (int) bytes.getSize() - 1);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Programs>\r\n"));
    EXPECT_TRUE (allLineEndsAreCrLf (data, bytes.getSize()));

    const auto written = juce::XmlDocument (text).getDocumentElement();
    ASSERT_EQ (written->getNumChildElements(), 128);

    for (int i = 0; i < 128; ++i)
    {
        auto* program = written->getChildElement (i);
        auto* parameters = parametersOf (program);
        // The 200 factory elements stay, Dummy151 among them, and Analog is appended behind them
        // at index 200.
        ASSERT_EQ (parameters->getNumChildElements(), 201);
        auto* last = parameters->getChildElement (200);
        EXPECT_EQ (last->getTagName(), "Analog");
        EXPECT_EQ (last->getAllSubText(), "0.00");
        // The text 0.00 of Analog enters the hash input, so the stored hash must fit the new
        // content and differ from the factory one.
        EXPECT_EQ (PatchHash::getPatchMD5 (program), PatchHash::hashProgramTree (program));
        EXPECT_NE (PatchHash::getPatchMD5 (program), PatchHash::getPatchMD5 (factory->getChildElement (i)));

        // Apart from Analog and the hash, every element equals the factory program.
        juce::XmlElement stripped (*program);
        auto* strippedParameters = parametersOf (&stripped);
        // Passing true deletes the removed element as well as detaching it.
        strippedParameters->removeChildElement (strippedParameters->getChildElement (200), true);
        juce::XmlElement original (*factory->getChildElement (i));
        ProgramTree::replaceText (*ProgramTree::findChild (ProgramTree::getVeltProgram (&stripped), "PatchMD5"), "");
        ProgramTree::replaceText (*ProgramTree::findChild (ProgramTree::getVeltProgram (&original), "PatchMD5"), "");
        EXPECT_TRUE (stripped.isEquivalentTo (&original, false)) << i;
    }

    // A date in the past makes a rewrite visible, since saving would set the current time. The
    // time is read back for comparison because a file system may store it more coarsely than it
    // was given.
    file.setLastModificationTime (juce::Time (2021, 0, 1, 0, 0));
    const auto time = file.getLastModificationTime();
    ProgramBank second (file, *factory, [&completer] (juce::XmlElement& tree) { completer.completeProgramTree (tree); });
    second.load (false);
    EXPECT_EQ (file.getLastModificationTime(), time) << "a second start must not rewrite the bank";
}

TEST (ProgramCompleter, RenamesMisnamedEntriesAndAddsMissingParameters)
{
    EffectChain effects;
    ProgramCompleter completer (effects);
    // Starts with a single sound parameter and with slot Fx0 naming the effect that belongs in
    // Fx1.
    auto tree = parseXml ("<VELTState><CurrentProgram><VELTProgram><Name>x</Name><Parameters><Osc1Semi>5</Osc1Semi>"
                          "</Parameters></VELTProgram><FXProgram><Fx0><FxName>VELT Chorus</FxName><Parameters>"
                          "<Speed>3.00</Speed></Parameters></Fx0></FXProgram></CurrentProgram></VELTState>");
    completer.completeProgramTree (*tree);

    auto* parameters = parametersOf (tree.get());
    // One less than in the written factory bank, as this tree has no Dummy151 to keep.
    EXPECT_EQ (parameters->getNumChildElements(), 200);
    EXPECT_EQ (ProgramTree::getChildElementText (parameters, "Osc1Semi"), "5");
    EXPECT_EQ (ProgramTree::getChildElementText (parameters, "Filter1Type"), "LPF12");

    auto* fxProgram = ProgramTree::findChild (ProgramTree::getCurrentProgram (tree.get()), "FXProgram");
    ASSERT_EQ (fxProgram->getNumChildElements(), 5);
    auto* phaser = ProgramTree::findChild (fxProgram, "Fx0");
    // The entry is renamed to suit its slot, not moved to the slot that suits its name.
    EXPECT_EQ (ProgramTree::getChildElementText (phaser, "FxName"), "VELT Phaser");

    juce::StringArray phaserParameters;

    for (auto* p : ProgramTree::findChild (phaser, "Parameters")->getChildIterator())
        phaserParameters.add (p->getTagName() + "=" + p->getAllSubText());

    // Speed was already there, so it keeps its value and its first place; the missing parameters
    // follow with their defaults.
    EXPECT_EQ (phaserParameters.joinIntoString (","), "Speed=3.00,Bypass=Off,Stereo=2.50,Feedback=5.00,Lowpass=2.00,WetDry=5.00");

    // This slot was absent altogether and is created with its default parameters.
    auto* delay = ProgramTree::findChild (fxProgram, "Fx2");
    EXPECT_EQ (ProgramTree::getChildElementText (ProgramTree::findChild (delay, "Parameters"), "Time"), "0.25");
}
