#include "orvojuce/net/BrowserLauncher.h"

#include <gtest/gtest.h>

#include <cstdlib>

using orvojuce::BrowserLauncher;

namespace
{
/** Puts a fake xdg-open first on PATH that appends each argument it gets to a log, one
    "[argument]" line per argument. */
class FakeOpener
{
public:
    FakeOpener()
    {
        folder.createDirectory();
        auto opener = folder.getChildFile ("xdg-open");
        opener.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '"
                                    + log.getFullPathName() + "'; done\n",
                                false, false, "\n");
        opener.setExecutePermission (true);
        previousPath = std::getenv ("PATH");
        ::setenv ("PATH", (folder.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
    }

    ~FakeOpener()
    {
        ::setenv ("PATH", previousPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::String waitForLog() const
    {
        for (int i = 0; i < 500 && log.getSize() == 0; ++i)
            juce::Thread::sleep (10);

        juce::Thread::sleep (20);
        return log.loadFileAsString();
    }

    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("velt-opener", "", false) };
    juce::File log { folder.getChildFile ("opened.log") };
    juce::String previousPath;
};
} // namespace

TEST (BrowserLauncher, OpensASafePageAsOneArgumentAndRefusesTheRest)
{
    const FakeOpener opener;

    for (const auto* refused : { "https://example.org/\"; touch /tmp/x; \"", "https://example.org/$(id)",
                                 "file:///etc/passwd", "/usr/bin/xterm", "http://example.org/" })
        EXPECT_FALSE (BrowserLauncher::openPage (refused)) << refused;

    ASSERT_TRUE (BrowserLauncher::openPage ("https://example.org/download?a=1&b=2#x"));
    EXPECT_EQ (opener.waitForLog(), "[https://example.org/download?a=1&b=2#x]\n");
}
