// A bank file at its place when the bank loads. Whatever the bytes, the bank holds programs
// afterwards, a file it did not take exactly as it stood is kept aside byte for byte, and what
// it wrote loads again without being kept aside.

#include "effects/EffectChain.h"
#include "fuzz/FuzzHome.h"
#include "programs/FactoryResources.h"
#include "programs/ProgramBank.h"
#include "programs/ProgramCompleter.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static FuzzHome home;
    static const auto file = home.getFolder().getChildFile ("Default.veltpresets");
    static const auto factory = FactoryResources::parseFactoryBank();
    static EffectChain effects;
    static ProgramCompleter completer (effects);
    const auto complete = [] (juce::XmlElement& tree) { completer.completeProgramTree (tree); };

    FuzzHome::removeKeptCopies (file);
    FuzzHome::require (file.replaceWithData (data, size), "the input file could not be written");

    ProgramBank bank (file, *factory, complete);
    bank.load (false);
    FuzzHome::require (bank.getNumPrograms() > 0, "a bank without programs");

    const auto kept = file.getParentDirectory().findChildFiles (juce::File::findFiles, false, file.getFileName() + ".corrupt-*");

    if (! kept.isEmpty())
    {
        juce::MemoryBlock keptBytes;
        kept[0].loadFileAsData (keptBytes);
        FuzzHome::require (keptBytes == juce::MemoryBlock (data, size), "the kept copy differs from the file");
    }

    ProgramBank again (file, *factory, complete);
    again.load (false);
    FuzzHome::require (again.getNumPrograms() == bank.getNumPrograms(), "the written bank did not load back whole");
    FuzzHome::require (file.getParentDirectory().findChildFiles (juce::File::findFiles, false, file.getFileName() + ".corrupt-*").size()
                           == kept.size(), "the written bank was kept aside");
    return 0;
}
