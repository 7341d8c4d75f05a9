#pragma once

#include <juce_core/juce_core.h>

/** Keeps a file the program cannot use beside its place, byte for byte, before anything new
    is written there: "<name>.corrupt-<YYYYmmdd-HHMMSS>" (a number added when that exists).
    Each keeps prints one line saying what was kept where and why.
*/
struct KeptAside
{
    /** Moves whatever lies at file (of any type) aside; returns the new place, or an empty
        file when it could not be moved. */
    static juce::File move (const juce::File& file, const juce::String& what, const juce::String& why);

    /** Copies a regular file aside, leaving it in place; returns the copy or an empty file. */
    static juce::File copy (const juce::File& file, const juce::String& what, const juce::String& why);

    /** The place move or copy would use now. */
    static juce::File placeFor (const juce::File& file);
};
