// A program file as the user presets scan, the file chooser and a second launch read it:
// the checked entry, then, for a program tree, the core's reader and the effects. The same
// bytes also go straight to the core's own reader. An accepted document must always parse.

#include "effects/EffectChain.h"
#include "engine/VeltCore.h"
#include "files/CheckedXml.h"
#include "fuzz/FuzzHome.h"
#include "programs/ProgramTree.h"
#include "programs/ProgramXml.h"

#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static FuzzHome home;
    static const auto file = home.getFolder().getChildFile ("program.xml");
    static std::unique_ptr<VeltCore> core;
    static std::unique_ptr<EffectChain> effects;

    if (core == nullptr)
    {
        core = std::make_unique<VeltCore>();
        core->init();
        effects = std::make_unique<EffectChain>();
    }

    FuzzHome::require (file.replaceWithData (data, size), "the input file could not be written");

    const auto parsed = CheckedXml::parseFile (file, XmlKind::programFile);
    FuzzHome::require (! parsed.refusal.startsWith ("not parsed"), "a checked document did not parse");

    if (ProgramTree::isProgramTree (parsed.root.get()))
    {
        ProgramRecord record;

        if (ProgramXml::prepareCoreProgram (*parsed.root, record))
            core->setProgram (record);

        if (auto* fxProgram = ProgramTree::findChild (ProgramTree::getCurrentProgram (parsed.root.get()), "FXProgram"))
            for (auto* entry = fxProgram->getFirstChildElement(); entry != nullptr; entry = entry->getNextElement())
                if (! entry->isTextElement())
                    ProgramXml::applyFxProgramXml (*effects, *entry);
    }

    const std::string text (reinterpret_cast<const char*> (data), size);
    core->readProgramXml (text.c_str());
    return 0;
}
