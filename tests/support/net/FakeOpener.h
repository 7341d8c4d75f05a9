#pragma once

#include <juce_core/juce_core.h>

namespace velt::test
{
/** Puts a fake xdg-open first on PATH while in scope; it appends each argument it gets to a
    log as one "[argument]" line. */
class FakeOpener
{
public:
    FakeOpener();
    ~FakeOpener();

    FakeOpener (const FakeOpener&) = delete;
    FakeOpener& operator= (const FakeOpener&) = delete;

    /** The log once something was written to it (or after two seconds: empty). */
    juce::String waitForLog() const;

    /** The log as it is now. */
    juce::String getLog() const { return log.loadFileAsString(); }

private:
    juce::File folder, log;
    juce::String previousPath;
};
} // namespace velt::test
