#pragma once

#include <juce_core/juce_core.h>

/** Read helpers for program state trees (VELTState > CurrentProgram > VELTProgram, FXProgram).

    Tag comparisons are exact: JUCE's own getChildByName ignores letter case, which the
    program format does not.
*/
struct ProgramTree
{
    /** The first direct child element of parent whose tag is exactly tag, or null. */
    static juce::XmlElement* findChild (const juce::XmlElement* parent, juce::StringRef tag) noexcept;

    /** The text of an element's first child node; empty when it has none or that node is no text. */
    static juce::String getFirstNodeText (const juce::XmlElement* element);

    /** The first-node text of parent's first child tagged tag; empty when there is none. */
    static juce::String getChildElementText (const juce::XmlElement* parent, juce::StringRef tag);

    /** CurrentProgram of a tree's root, or null. */
    static juce::XmlElement* getCurrentProgram (const juce::XmlElement* tree) noexcept;

    /** CurrentProgram > VELTProgram of a tree's root, or null. */
    static juce::XmlElement* getVeltProgram (const juce::XmlElement* tree) noexcept;

    /** A field of VELTProgram (Name, Author, Comment, PatchMD5 ...), or "(Error: Invalid Data)"
        when the tree lacks CurrentProgram, VELTProgram or the field. */
    static juce::String getProgramField (const juce::XmlElement* tree, juce::StringRef field);

    /** The program's Name text; empty when any element on the way is missing. */
    static juce::String getProgramName (const juce::XmlElement* tree);

    /** True for a root tagged VELTState whose first CurrentProgram holds a VELTProgram. */
    static bool isProgramTree (const juce::XmlElement* tree) noexcept;

    /** Position of child among all child nodes of parent (text nodes counted), or -1. */
    static int indexOfChild (const juce::XmlElement& parent, const juce::XmlElement* child) noexcept;

    /** Makes element's text exactly text: removes its text nodes and adds one (or none when empty). */
    static void replaceText (juce::XmlElement& element, const juce::String& text);

    /** Appends a child tagged tag holding text (an empty text gives an empty element). */
    static juce::XmlElement* addTextChild (juce::XmlElement& parent, const juce::String& tag, const juce::String& text);
};
