#pragma once

#include "tests/support/TemporaryHome.h"

#include <juce_core/juce_core.h>

#include <memory>

using velt::test::TemporaryHome;

/** Parses test XML that must be well formed. */
inline std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text)
{
    return juce::XmlDocument (text).getDocumentElement();
}

/** Runs a command with arguments (no shell) and returns its standard output. */
inline juce::String runCommand (const juce::StringArray& arguments)
{
    juce::ChildProcess process;

    if (! process.start (arguments, juce::ChildProcess::wantStdOut))
        return {};

    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (10000);
    return output;
}

/** MD5 of a text as md5sum computes it from a file, independently of the code under test. */
inline juce::String md5sumOf (const juce::String& text, const juce::File& scratchFolder)
{
    const auto file = scratchFolder.getNonexistentChildFile ("hash-input", ".txt");
    file.replaceWithText (text, false, false, nullptr);
    const auto output = runCommand ({ "md5sum", file.getFullPathName() });
    file.deleteFile();
    return output.upToFirstOccurrenceOf (" ", false, false);
}

/** True when every line feed of the bytes follows a carriage return. */
inline bool allLineEndsAreCrLf (const char* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        if (data[i] == '\n' && (i == 0 || data[i - 1] != '\r'))
            return false;

    return true;
}
