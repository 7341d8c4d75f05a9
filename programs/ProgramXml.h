#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class VeltCore;
class OrvofxCore;
struct ProgramRecord;
class EffectChain;

/** The JUCE side of the program state tree: the core's program text wrapped in a tree with
    the effect part, and the effect part applied back to the effects.
*/
struct ProgramXml
{
    /** The current program of core and effects as a tree; null only when the core's own text
        does not parse. */
    static std::unique_ptr<juce::XmlElement> createCurrentProgramXml (const VeltCore& core, const EffectChain& effects);

    /** The FXProgram element with one entry Fx0..Fx4 per effect in chain order. */
    static std::unique_ptr<juce::XmlElement> createFxProgramXml (const EffectChain& effects);

    /** The core's part of the tree, read by the core's reader (from JUCE's default text form)
        into record without touching any core; returns the reader's result. */
    static bool prepareCoreProgram (const juce::XmlElement& tree, ProgramRecord& record);

    /** Applies one effect entry (Fx0..Fx4 or a default effect program) to every effect whose
        name equals its FxName; entries without FxName or Parameters do nothing. */
    static void applyFxProgramXml (EffectChain& effects, const juce::XmlElement& entry);

    /** The index of the effect's first parameter whose id equals tag (over 100 characters), or -1. */
    static int findEffectParameter (const OrvofxCore& effect, const juce::String& tag);
};
