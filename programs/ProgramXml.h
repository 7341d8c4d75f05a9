#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class VeltCore;
class OrvofxCore;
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

    /** Hands the tree to the core's reader (in JUCE's default text form); returns its result.
        The caller holds the processor's callback lock, as the reader drains the core's data ring. */
    static bool readIntoCore (VeltCore& core, const juce::XmlElement& tree);

    /** Applies one effect entry (Fx0..Fx4 or a default effect program) to every effect whose
        name equals its FxName; entries without FxName or Parameters do nothing. */
    static void applyFxProgramXml (EffectChain& effects, const juce::XmlElement& entry);

    /** The index of the effect's first parameter whose id equals tag (over 100 characters), or -1. */
    static int findEffectParameter (const OrvofxCore& effect, const juce::String& tag);
};
