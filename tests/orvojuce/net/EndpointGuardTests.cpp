#include "orvojuce/net/EndpointGuard.h"

#include <gtest/gtest.h>

using orvojuce::EndpointGuard;

TEST (EndpointGuard, AcceptsHttpsAnywhereAndHttpOnlyOnLoopback)
{
    struct Case { const char* address; bool allowed; };
    const Case cases[] {
        { "https://community.example.org/api", true },
        { "HTTPS://Example.ORG", true },
        { "https://example.org:8443/x?y#z", true },
        { "http://127.0.0.1:8080/patches", true },
        { "http://localhost/x", true },
        { "http://[::1]:9000/", true },
        { "http://example.org/", false },
        { "http://127.0.0.2/", false },
        { "http://127.0.0.1.example.org/", false },
        { "ftp://example.org/", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "/just/a/path", false },
        { "example.org", false },
        { "", false },
        { "https://", false },
        { "https://user@example.org/", false },
        { "https://127.0.0.1@example.org/", false },
        { "https://example.org:0/", false },
        { "https://example.org:65536/", false },
        { "https://example.org:/", false },
        { "https://exa mple.org/", false },
        { "https://[::1/", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (EndpointGuard::isAllowedEndpoint (c.address), c.allowed) << c.address;
}

TEST (EndpointGuard, OriginsCompareSchemeHostAndDefaultPort)
{
    const auto a = EndpointGuard::parseOrigin ("https://Example.org/a");
    const auto b = EndpointGuard::parseOrigin ("https://example.org:443/b?c");
    const auto c = EndpointGuard::parseOrigin ("https://example.org:444/a");
    const auto d = EndpointGuard::parseOrigin ("http://example.org:443/a");
    const auto e = EndpointGuard::parseOrigin ("http://[::1]:8080");
    ASSERT_TRUE (a && b && c && d && e);
    EXPECT_EQ (*a, *b);
    EXPECT_NE (*a, *c);
    EXPECT_NE (*a, *d);
    EXPECT_EQ (e->host, "::1");
    EXPECT_EQ (e->port, 8080);
}

TEST (EndpointGuard, PageAddressesAreUriTextOnly)
{
    struct Case { const char* address; bool safe; };
    const Case cases[] {
        { "https://example.org/download?os=linux&arch=x86_64#latest", true },
        { "https://example.org/a%20b/~user/a-b_c.d", true },
        { "http://127.0.0.1:5000/page", true },
        { "https://example.org/\"quoted\"", false },
        { "https://example.org/it's", false },
        { "https://example.org/$(touch x)", false },
        { "https://example.org/`id`", false },
        { "https://example.org/a b", false },
        { "https://example.org/a\nb", false },
        { "https://example.org/%zz", false },
        { "https://example.org/%2", false },
        { "https://example.org/\xc3\xa9", false },
        { "https://example.org/a\\b", false },
        { "file:///home/user/page.html", false },
        { "/usr/bin/xterm", false },
        { "--help", false },
        { "http://example.org/", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (EndpointGuard::isSafePageAddress (juce::String::fromUTF8 (c.address)), c.safe) << c.address;
}
