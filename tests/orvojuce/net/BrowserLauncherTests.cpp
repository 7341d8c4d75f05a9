#include "orvojuce/net/BrowserLauncher.h"
#include "tests/support/net/FakeOpener.h"

#include <gtest/gtest.h>

using orvojuce::BrowserLauncher;

TEST (BrowserLauncher, OpensASafePageAsOneArgumentAndRefusesTheRest)
{
    const velt::test::FakeOpener opener;

    for (const auto* refused : { "https://example.org/\"; touch /tmp/x; \"", "https://example.org/$(id)",
                                 "file:///etc/passwd", "/usr/bin/xterm", "http://example.org/" })
        EXPECT_FALSE (BrowserLauncher::openPage (refused)) << refused;

    ASSERT_TRUE (BrowserLauncher::openPage ("https://example.org/download?a=1&b=2#x"));
    EXPECT_EQ (opener.waitForLog(), "[https://example.org/download?a=1&b=2#x]\n");
}
