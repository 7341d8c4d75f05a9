#pragma once

#include "files/XmlScanner.h"

#include <juce_core/juce_core.h>

#include <memory>

/** What an XML document is, which sets the limits it is checked against. */
enum class XmlKind
{
    programFile,           // a user preset, an opened or forwarded program file, a download
    hostState,             // the XML of a host state blob
    bank,                  // the bank file or a bank backup
    processorSettings,     // "VELT_Settings.xml"
    applicationSettings,   // the stand-alone application's settings file
    programText            // the program text the core's own reader parses
};

/** The one entry for every XML document the system reads from outside: files, host state,
    settings, downloads. A document is checked (XmlScanner: size limit of its kind, valid
    UTF-8, nesting depth, element and attribute counts, no DOCTYPE, strict well-formedness)
    before JUCE's parser or tinyxml2 sees a byte of it; a refused document is refused whole.

    Files are read through RegularFile: regular files only, at most the kind's size.
    Every refusal prints one line to standard output saying what was refused and why.
*/
struct CheckedXml
{
    struct Parsed
    {
        std::unique_ptr<juce::XmlElement> root;   // null when refused
        juce::String refusal;                     // why, when refused
    };

    static const XmlLimits& limitsFor (XmlKind kind) noexcept;

    /** "program file", "host state", ... as used in the printed lines. */
    static const char* describe (XmlKind kind) noexcept;

    /** Empty when the bytes may be handed to a parser; otherwise why not. Prints nothing. */
    static juce::String check (const void* data, size_t size, XmlKind kind);

    /** Checks the bytes and parses them with JUCE. source names them in the printed line. */
    static Parsed parse (const void* data, size_t size, XmlKind kind, const juce::String& source = {});
    static Parsed parse (const juce::String& text, XmlKind kind, const juce::String& source = {});

    /** Reads a regular file of at most the kind's size and parses it as above. */
    static Parsed parseFile (const juce::File& file, XmlKind kind);

    /** Prints the refusal line for a document of kind from source. */
    static void reportRefusal (XmlKind kind, const juce::String& source, const juce::String& why);
};
