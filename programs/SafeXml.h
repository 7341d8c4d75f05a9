#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Parsing of XML that comes from outside the program (opened files, presets, bank files,
    downloads).

    JUCE's parser resolves DOCTYPE SYSTEM entities from local files and expands internal
    entities recursively, so a document with any DOCTYPE is refused before parsing, and files
    are read into memory by the caller's side, never handed to the parser as files.
*/
struct SafeXml
{
    /** Parses text; null for malformed XML or any document that carries a DOCTYPE. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    /** Reads a file whole and parses it as above; null when it cannot be read or parsed. */
    static std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);

    /** A file's content as UTF-8 text up to its first NUL byte; empty when it cannot be read. */
    static juce::String readTextUpToNul (const juce::File& file);

    /** True when the text declares a DOCTYPE anywhere. */
    static bool hasDoctype (const juce::String& text);
};
