#pragma once

#include <cstddef>
#include <string>

/** What a document may hold at most. */
struct XmlLimits
{
    size_t maxBytes;
    int maxDepth;
    int maxElements;
    int maxAttributes;    // in the whole document
};

/** A strict well-formedness check of an XML document in UTF-8, done before any parser sees it.

    Refused: invalid UTF-8 and characters XML does not allow (controls, NUL, U+FFFE/U+FFFF),
    any DOCTYPE, an XML declaration anywhere but at the start, processing instructions inside
    elements, names outside ASCII, unmatched or unclosed elements, duplicate attributes,
    unquoted or '<'-holding attribute values, references other than the five predefined
    entities and character references to allowed characters, "]]>" in text, "--" inside
    comments, content after the root, and documents beyond the limits. A UTF-8 byte order mark at the start is allowed.

    Linear in the input; no recursion, so no input can exhaust the stack.
*/
struct XmlScanner
{
    /** Empty when the document is well-formed and within the limits; otherwise one line
        saying what was refused and at which byte. */
    static std::string check (const char* data, size_t size, const XmlLimits& limits);

    /** Length of a leading UTF-8 byte order mark (3), or 0. */
    static size_t byteOrderMarkLength (const char* data, size_t size) noexcept;
};
