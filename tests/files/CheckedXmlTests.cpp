#include "files/CheckedXml.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
const XmlLimits smallLimits { 4096, 8, 50, 20 };

std::string check (const std::string& document, const XmlLimits& limits = smallLimits)
{
    return XmlScanner::check (document.data(), document.size(), limits);
}

std::string repeated (const std::string& part, int times)
{
    std::string result;

    for (int i = 0; i < times; ++i)
        result += part;

    return result;
}
}

TEST (XmlScanner, AcceptsWellFormedDocumentsThatJuceReadsTheSame)
{
    const char* const documents[] = {
        "<a/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Programs>\r\n  <P>x</P>\r\n</Programs>\r\n",
        "\xef\xbb\xbf<a>\xc3\xa9\xe9\x9f\xb3\xf0\x9f\x8e\xb7</a>",
        "<!-- before --><?tool data?><a b='1' c=\"2\">t &lt;&gt;&amp;&quot;&apos; &#65;&#x1F3B7;<![CDATA[<x>]]></a><!-- after -->",
        "<a><b><c/></b><b/></a>",
        "<a >text</a >",
        "<PROPERTIES><VALUE name=\"audioSetup\"><DEVICESETUP deviceType=\"JACK\"/></VALUE></PROPERTIES>",
    };

    for (const auto* document : documents)
    {
        EXPECT_EQ (check (document), "") << document;
        EXPECT_NE (juce::XmlDocument (juce::String::fromUTF8 (document + XmlScanner::byteOrderMarkLength (document, std::strlen (document))))
                       .getDocumentElement(), nullptr) << document;
    }
}

TEST (XmlScanner, RefusalTable)
{
    struct Case { const char* name; std::string document; const char* refusal; };
    const Case cases[] = {
        { "empty",                   "",                                          "empty document" },
        { "only white space",        "  \n",                                     "no root element" },
        { "NUL inside",              std::string ("<a>x\0y</a>", 10),             "invalid UTF-8 or a character XML does not allow at byte 4" },
        { "control character",       "<a>\x01</a>",                               "invalid UTF-8" },
        { "cut UTF-8 sequence",      "<a>\xc3</a>",                               "invalid UTF-8" },
        { "overlong UTF-8",          "<a>\xc0\xaf</a>",                           "invalid UTF-8" },
        { "UTF-8 surrogate",         "<a>\xed\xa0\x80</a>",                       "invalid UTF-8" },
        { "U+FFFF",                  "<a>\xef\xbf\xbf</a>",                       "invalid UTF-8" },
        { "truncated at the end",    "<a><b>text",                                "unclosed element <b>" },
        { "unclosed root",           "<a>",                                       "unclosed element <a>" },
        { "mismatched end tag",      "<a><b></a></b>",                            "end tag </a> where </b> belongs" },
        { "stray end tag",           "<a/></a>",                                  "content after the root element" },
        { "two roots",               "<a/><b/>",                                  "content after the root element" },
        { "text before the root",    "x<a/>",                                     "text or markup where the root element must start" },
        { "DOCTYPE",                 "<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>", "DOCTYPE" },
        { "lower-case doctype",      "<!doctype a><a/>",                          "DOCTYPE" },
        { "DOCTYPE inside",          "<a><!DOCTYPE b></a>",                       "DOCTYPE" },
        { "undefined entity",        "<a>&x;</a>",                                "undefined entity" },
        { "bare ampersand",          "<a>a & b</a>",                              "malformed name" },
        { "reference to NUL",        "<a>&#0;</a>",                               "character reference to a character XML does not allow" },
        { "reference too large",     "<a>&#x110000;</a>",                         "character reference out of range" },
        { "empty reference",         "<a>&#;</a>",                                "character reference to a character XML does not allow" },
        { "']]>' in text",           "<a>]]></a>",                                "']]>' in text" },
        { "'--' in a comment",       "<a><!-- a -- b --></a>",                     "'--' inside a comment" },
        { "unterminated comment",    "<a><!-- x",                                 "unterminated comment" },
        { "unterminated CDATA",      "<a><![CDATA[x</a>",                         "unterminated CDATA section" },
        { "late declaration",        "<a><?xml version=\"1.0\"?></a>",            "XML declaration not at the start" },
        { "instruction before text", "<a><?pi x?>text</a>",                       "processing instruction inside an element" },
        { "declaration after space", " <?xml version=\"1.0\"?><a/>",              "XML declaration not at the start" },
        { "unquoted attribute",      "<a b=1/>",                                  "unquoted attribute value" },
        { "'<' in an attribute",     "<a b='<'/>",                                "'<' in an attribute value" },
        { "duplicate attribute",     "<a b='1' c='2' b='3'/>",                    "duplicate attribute" },
        { "attributes run together", "<a b='1'c='2'/>",                           "attributes not separated by white space" },
        { "missing '='",             "<a b/>",                                    "expected '=' after an attribute name" },
        { "non-ASCII name",          "<\xc3\xa9/>",                               "text or markup where the root element must start" },
        { "non-ASCII in a name",     "<a\xc3\xa9/>",                              "name outside ASCII" },
        { "cut start tag",           "<a b='1'",                                  "unterminated start tag" },
        { "cut attribute value",     "<a b='1",                                   "unterminated attribute value" },
        { "too deep",                repeated ("<a>", 9) + repeated ("</a>", 9),  "nesting deeper than 8 levels" },
        { "too many elements",       "<a>" + repeated ("<b/>", 50) + "</a>",      "more than 50 elements" },
        { "too many attributes",     "<a " + [] { std::string s; for (int i = 0; i < 21; ++i) s += "x" + std::to_string (i) + "='' "; return s; }() + "/>",
                                                                                  "more than 20 attributes" },
        { "too large",               "<a>" + std::string (5000, 'x') + "</a>",    "larger than 4096 bytes" },
    };

    for (const auto& c : cases)
    {
        const auto refusal = check (c.document);
        EXPECT_NE (refusal.find (c.refusal), std::string::npos) << c.name << ": " << refusal;
    }
}

TEST (XmlScanner, DeepNestingIsCheckedWithoutRecursion)
{
    // Far deeper than any stack would take recursively.
    const auto deep = repeated ("<a>", 2000000);
    EXPECT_NE (check (deep, { deep.size(), 64, 1 << 30, 0 }).find ("nesting deeper than 64 levels"), std::string::npos);
}

TEST (CheckedXml, ParsesAcceptedDocumentsAndRefusesTheRestWithOneLine)
{
    auto parsed = CheckedXml::parse (juce::String ("<VELTState><CurrentProgram/></VELTState>"), XmlKind::programFile);
    ASSERT_NE (parsed.root, nullptr);
    EXPECT_EQ (parsed.root->getTagName(), "VELTState");
    EXPECT_TRUE (parsed.refusal.isEmpty());

    testing::internal::CaptureStdout();
    parsed = CheckedXml::parse (juce::String ("<VELTState>"), XmlKind::hostState, "from the host");
    EXPECT_EQ (testing::internal::GetCapturedStdout(),
               "Refused the host state from the host: unclosed element <VELTState> at byte 11\n");
    EXPECT_EQ (parsed.root, nullptr);
}

TEST (CheckedXml, FilesAreReadOnlyWhenRegularAndWithinTheLimit)
{
    velt::test::TemporaryHome home;
    const auto folder = home.getFolder();
    const auto program = folder.getChildFile ("program.xml");
    ASSERT_TRUE (program.replaceWithText ("<VELTState/>"));

    const auto fifo = folder.getChildFile ("fifo.xml");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const auto zero = folder.getChildFile ("zero.xml");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zero, false));

    const auto large = folder.getChildFile ("large.xml");
    ASSERT_TRUE (large.replaceWithText ("<a>" + juce::String::repeatedString ("x", (int) CheckedXml::limitsFor (XmlKind::programFile).maxBytes) + "</a>"));

    const struct { juce::File file; const char* refusal; } cases[] = {
        { program, "" },
        { fifo, "not a regular file" },
        { zero, "not a regular file" },
        { folder, "not a regular file" },
        { large, "too large" },
        { folder.getChildFile ("missing.xml"), "missing" },
    };

    for (const auto& c : cases)
    {
        testing::internal::CaptureStdout();
        const auto parsed = CheckedXml::parseFile (c.file, XmlKind::programFile);
        const auto printed = testing::internal::GetCapturedStdout();

        EXPECT_EQ (parsed.refusal, c.refusal) << c.file.getFileName();
        EXPECT_EQ (parsed.root == nullptr, juce::String (c.refusal).isNotEmpty());
        EXPECT_EQ (printed.empty(), juce::String (c.refusal).isEmpty() || juce::String (c.refusal) == "missing") << printed;
    }
}
