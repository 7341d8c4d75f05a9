#pragma once

#include <juce_core/juce_core.h>

class EffectChain;

/** Adds to program state trees what the current parameter and effect tables have and the
    tree lacks, so programs written by earlier versions gain new parameters at their defaults.
*/
class ProgramCompleter
{
public:
    explicit ProgramCompleter (const EffectChain& effectChain) : effects (effectChain) {}

    /** Completes the core parameters and the five effect entries of a tree, in place. */
    void completeProgramTree (juce::XmlElement& tree) const;

    /** Appends every table row whose id no child has, with its default value's text. */
    static void completeCoreParameters (juce::XmlElement& parameters);

    /** Appends the named effect's parameters that the entry lacks, with their defaults' texts. */
    void completeFxEntry (juce::XmlElement& entry) const;

private:
    const EffectChain& effects;
};
