#include "files/XmlScanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace
{
    using Byte = unsigned char;

    bool isSpace (Byte c) noexcept      { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    bool isNameStart (Byte c) noexcept  { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
    bool isNameChar (Byte c) noexcept   { return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

    bool isXmlChar (uint32_t c) noexcept
    {
        return c == 0x9 || c == 0xa || c == 0xd
               || (c >= 0x20 && c <= 0xd7ff)
               || (c >= 0xe000 && c <= 0xfffd)
               || (c >= 0x10000 && c <= 0x10ffff);
    }

    bool isContinuation (Byte c) noexcept { return (c & 0xc0) == 0x80; }

    /** The offset of the first byte that does not start a valid UTF-8 sequence of an allowed
        character, or size when every character is valid. */
    size_t findInvalidCharacter (const Byte* s, size_t size) noexcept
    {
        size_t i = 0;

        while (i < size)
        {
            const Byte b = s[i];
            uint32_t c = 0;
            size_t length = 1;
            Byte low = 0x80, high = 0xbf;   // the allowed range of the second byte

            if (b < 0x80)                   { c = b; }
            else if (b >= 0xc2 && b <= 0xdf) { c = b & 0x1fu; length = 2; }
            else if (b >= 0xe0 && b <= 0xef) { c = b & 0x0fu; length = 3; if (b == 0xe0) low = 0xa0; if (b == 0xed) high = 0x9f; }
            else if (b >= 0xf0 && b <= 0xf4) { c = b & 0x07u; length = 4; if (b == 0xf0) low = 0x90; if (b == 0xf4) high = 0x8f; }
            else                             { return i; }

            if (size - i < length)
                return i;

            for (size_t k = 1; k < length; ++k)
            {
                const Byte next = s[i + k];

                if (! isContinuation (next) || (k == 1 && (next < low || next > high)))
                    return i;

                c = (c << 6) | (next & 0x3fu);
            }

            if (! isXmlChar (c))
                return i;

            i += length;
        }

        return size;
    }

    class Scan
    {
    public:
        Scan (const Byte* data, size_t size, const XmlLimits& limitsToUse)
            : begin (data), end (data + size), p (data), limits (limitsToUse) {}

        bool run (size_t start)
        {
            p = begin + start;

            if (startsWith ("<?xml") && p + 5 < end && (isSpace (p[5]) || p[5] == '?'))
            {
                if (! skipPast ("?>", "unterminated XML declaration"))
                    return false;
            }

            if (! skipMisc())
                return false;

            if (p == end)
                return fail ("no root element");

            if (! atStartTag())
                return fail ("text or markup where the root element must start");

            if (! elements())
                return false;

            if (! skipMisc())
                return false;

            return p == end || fail ("content after the root element");
        }

        std::string error;

    private:
        bool fail (const std::string& what)
        {
            error = what + " at byte " + std::to_string (p - begin);
            return false;
        }

        bool startsWith (const char* text) const noexcept
        {
            const auto length = std::strlen (text);
            return (size_t) (end - p) >= length && std::memcmp (p, text, length) == 0;
        }

        bool startsWithIgnoringCase (const char* text) const noexcept
        {
            const auto length = std::strlen (text);

            if ((size_t) (end - p) < length)
                return false;

            for (size_t i = 0; i < length; ++i)
            {
                auto c = p[i];

                if (c >= 'a' && c <= 'z')
                    c = (Byte) (c - 'a' + 'A');

                if (c != (Byte) text[i])
                    return false;
            }

            return true;
        }

        bool atStartTag() const noexcept { return end - p >= 2 && p[0] == '<' && isNameStart (p[1]); }

        void skipSpace() noexcept
        {
            while (p < end && isSpace (*p))
                ++p;
        }

        /** Moves p past the next occurrence of terminator. */
        bool skipPast (const char* terminator, const char* failure)
        {
            const auto length = std::strlen (terminator);
            const auto* found = std::search (p, end, terminator, terminator + length);

            if (found == end)
                return fail (failure);

            p = found + length;
            return true;
        }

        bool name (std::string_view& result)
        {
            if (p == end || ! isNameStart (*p))
                return fail (p != end && *p >= 0x80 ? "name outside ASCII" : "malformed name");

            const auto* start = p;

            while (p < end && isNameChar (*p))
                ++p;

            if (p < end && *p >= 0x80)
                return fail ("name outside ASCII");

            result = std::string_view (reinterpret_cast<const char*> (start), (size_t) (p - start));
            return true;
        }

        /** Comments, processing instructions and white space between the top-level parts. */
        bool skipMisc()
        {
            for (;;)
            {
                skipSpace();

                if (startsWith ("<!--"))
                {
                    if (! comment())
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    if (! processingInstruction())
                        return false;
                }
                else if (startsWithIgnoringCase ("<!DOCTYPE"))
                {
                    return fail ("DOCTYPE");
                }
                else
                {
                    return true;
                }
            }
        }

        bool comment()
        {
            p += 4;
            const char* const dashes = "--";
            const auto* found = std::search (p, end, dashes, dashes + 2);

            if (found == end)
                return fail ("unterminated comment");

            p = found;

            if (end - p < 3 || p[2] != '>')
                return fail ("'--' inside a comment");

            p += 3;
            return true;
        }

        bool processingInstruction()
        {
            p += 2;
            std::string_view target;

            if (! name (target))
                return false;

            if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l')
                return fail ("XML declaration not at the start");

            if (p < end && ! isSpace (*p) && ! startsWith ("?>"))
                return fail ("malformed processing instruction");

            return skipPast ("?>", "unterminated processing instruction");
        }

        bool reference()
        {
            ++p;

            if (p < end && *p == '#')
            {
                ++p;
                const bool hex = p < end && *p == 'x';
                const uint32_t base = hex ? 16 : 10;

                if (hex)
                    ++p;

                uint32_t value = 0;
                int digits = 0;

                for (; p < end && *p != ';'; ++p, ++digits)
                {
                    const auto c = *p;
                    uint32_t digit = 0;

                    if (c >= '0' && c <= '9')                    digit = (uint32_t) (c - '0');
                    else if (hex && c >= 'a' && c <= 'f')        digit = (uint32_t) (c - 'a' + 10);
                    else if (hex && c >= 'A' && c <= 'F')        digit = (uint32_t) (c - 'A' + 10);
                    else                                         return fail ("malformed character reference");

                    value = value * base + digit;

                    if (value > 0x10ffff)
                        return fail ("character reference out of range");
                }

                if (p == end)
                    return fail ("unterminated reference");

                if (digits == 0 || ! isXmlChar (value))
                    return fail ("character reference to a character XML does not allow");

                ++p;
                return true;
            }

            std::string_view entity;

            if (! name (entity))
                return false;

            if (p == end || *p != ';')
                return fail ("unterminated reference");

            ++p;

            if (entity == "lt" || entity == "gt" || entity == "amp" || entity == "quot" || entity == "apos")
                return true;

            return fail ("undefined entity");
        }

        bool startTag (bool& isEmpty, std::string_view& tag)
        {
            ++p;

            if (! name (tag))
                return false;

            attributeNames.clear();

            for (;;)
            {
                const auto* beforeSpace = p;
                skipSpace();

                if (p == end)
                    return fail ("unterminated start tag");

                if (*p == '/')
                {
                    if (end - p < 2 || p[1] != '>')
                        return fail ("malformed empty-element tag");

                    p += 2;
                    isEmpty = true;
                    break;
                }

                if (*p == '>')
                {
                    ++p;
                    isEmpty = false;
                    break;
                }

                if (p == beforeSpace)
                    return fail ("attributes not separated by white space");

                std::string_view attribute;

                if (! name (attribute))
                    return false;

                skipSpace();

                if (p == end || *p != '=')
                    return fail ("expected '=' after an attribute name");

                ++p;
                skipSpace();

                if (p == end || (*p != '"' && *p != '\''))
                    return fail ("unquoted attribute value");

                const auto quote = *p++;

                while (p < end && *p != quote)
                {
                    if (*p == '<')
                        return fail ("'<' in an attribute value");

                    if (*p == '&')
                    {
                        if (! reference())
                            return false;
                    }
                    else
                    {
                        ++p;
                    }
                }

                if (p == end)
                    return fail ("unterminated attribute value");

                ++p;

                if (++attributes > limits.maxAttributes)
                    return fail ("more than " + std::to_string (limits.maxAttributes) + " attributes");

                attributeNames.push_back (attribute);
            }

            if (attributeNames.size() > 1)
            {
                std::sort (attributeNames.begin(), attributeNames.end());

                if (std::adjacent_find (attributeNames.begin(), attributeNames.end()) != attributeNames.end())
                    return fail ("duplicate attribute");
            }

            return true;
        }

        bool endTag (std::string_view expected)
        {
            p += 2;
            std::string_view tag;

            if (! name (tag))
                return false;

            if (tag != expected)
                return fail ("end tag </" + std::string (tag) + "> where </" + std::string (expected) + "> belongs");

            skipSpace();

            if (p == end || *p != '>')
                return fail ("malformed end tag");

            ++p;
            return true;
        }

        /** The root element and everything inside it, iteratively. */
        bool elements()
        {
            std::vector<std::string_view> open;

            for (;;)
            {
                if (atStartTag())
                {
                    if ((int) open.size() >= limits.maxDepth)
                        return fail ("nesting deeper than " + std::to_string (limits.maxDepth) + " levels");

                    if (++elementCount > limits.maxElements)
                        return fail ("more than " + std::to_string (limits.maxElements) + " elements");

                    bool isEmpty = false;
                    std::string_view tag;

                    if (! startTag (isEmpty, tag))
                        return false;

                    if (! isEmpty)
                        open.push_back (tag);
                    else if (open.empty())
                        return true;

                    continue;
                }

                if (p == end)
                    return fail ("unclosed element <" + std::string (open.back()) + ">");

                const auto c = *p;

                if (c == '<')
                {
                    if (startsWith ("</"))
                    {
                        if (! endTag (open.back()))
                            return false;

                        open.pop_back();

                        if (open.empty())
                            return true;
                    }
                    else if (startsWith ("<!--"))
                    {
                        if (! comment())
                            return false;
                    }
                    else if (startsWith ("<![CDATA["))
                    {
                        p += 9;

                        if (! skipPast ("]]>", "unterminated CDATA section"))
                            return false;
                    }
                    else if (startsWith ("<?"))
                    {
                        // JUCE's parser skips one as white space, then rolls back to it before
                        // text and loops for ever; no document of this system holds one there.
                        return processingInstruction() && fail ("processing instruction inside an element");
                    }
                    else
                    {
                        return fail (startsWithIgnoringCase ("<!DOCTYPE") ? "DOCTYPE" : "malformed markup");
                    }
                }
                else if (c == '&')
                {
                    if (! reference())
                        return false;
                }
                else if (c == ']' && startsWith ("]]>"))
                {
                    return fail ("']]>' in text");
                }
                else
                {
                    ++p;
                }
            }
        }

        const Byte* const begin;
        const Byte* const end;
        const Byte* p;
        const XmlLimits& limits;
        int elementCount = 0;
        int attributes = 0;
        std::vector<std::string_view> attributeNames;
    };
}

size_t XmlScanner::byteOrderMarkLength (const char* data, size_t size) noexcept
{
    const auto* s = reinterpret_cast<const Byte*> (data);
    return size >= 3 && s[0] == 0xef && s[1] == 0xbb && s[2] == 0xbf ? 3 : 0;
}

std::string XmlScanner::check (const char* data, size_t size, const XmlLimits& limits)
{
    if (data == nullptr || size == 0)
        return "empty document";

    if (size > limits.maxBytes)
        return "larger than " + std::to_string (limits.maxBytes) + " bytes";

    const auto* bytes = reinterpret_cast<const Byte*> (data);
    const auto invalid = findInvalidCharacter (bytes, size);

    if (invalid != size)
        return "invalid UTF-8 or a character XML does not allow at byte " + std::to_string (invalid);

    Scan scan (bytes, size, limits);

    if (! scan.run (byteOrderMarkLength (data, size)))
        return scan.error;

    return {};
}
