#include "tests/support/net/FakeOpener.h"

#include <cstdlib>

namespace velt::test
{
FakeOpener::FakeOpener()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("velt-opener", "", false)),
      log (folder.getChildFile ("opened.log"))
{
    folder.createDirectory();
    auto opener = folder.getChildFile ("xdg-open");
    opener.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '" + log.getFullPathName() + "'; done\n",
                            false, false, "\n");
    opener.setExecutePermission (true);

    if (const auto* path = std::getenv ("PATH"))
        previousPath = path;

    ::setenv ("PATH", (folder.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
}

FakeOpener::~FakeOpener()
{
    ::setenv ("PATH", previousPath.toRawUTF8(), 1);
    folder.deleteRecursively();
}

juce::String FakeOpener::waitForLog() const
{
    for (int i = 0; i < 200 && log.getSize() == 0; ++i)
        juce::Thread::sleep (10);

    // The opener may still be writing its last lines.
    juce::Thread::sleep (20);
    return log.loadFileAsString();
}
} // namespace velt::test
