#pragma once

#include <juce_core/juce_core.h>

/** The content hash (PatchMD5) of a program state tree: the MD5 of its sound-relevant texts.

    The input joins, without separators, the text of every core parameter element and then, for
    each FXProgram child tagged Fx0 to Fx4, its FxName text and its parameter texts. Elements
    whose tag contains "Dummy" and empty texts are left out; name, author and comment never
    take part. The joining without separators is part of the stored format: banks and the
    community service compare hashes made this way, so it must not change.
*/
struct PatchHash
{
    /** Hashes the tree with untrimmed texts and stores the result as its PatchMD5, placed right
        after Comment. Returns the hash, or an empty text (tree unchanged) when the tree is null
        or lacks CurrentProgram, VELTProgram, Parameters or Comment. */
    static juce::String computePatchMD5 (juce::XmlElement* tree);

    /** Hashes the tree with trimmed parameter texts, leaving it unchanged. Empty only when the
        tree is null or lacks CurrentProgram or VELTProgram. */
    static juce::String hashProgramTree (const juce::XmlElement* tree);

    /** The stored PatchMD5 text; empty for a null tree or a missing element. */
    static juce::String getPatchMD5 (const juce::XmlElement* tree);

    /** The bytes the hash is taken over (exposed for tests and diagnostics). */
    static juce::String buildHashInput (const juce::XmlElement* tree, bool trimParameterTexts);

    /** MD5 of UTF-8 text as 32 lower-case hexadecimal digits. */
    static juce::String md5Hex (const juce::String& text);
};
