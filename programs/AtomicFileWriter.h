#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Replaces a file only after its new content was written completely.

    The content goes to a temporary file in the target's folder (same file system, so the final
    rename is atomic); only when the writer reports success and the stream flushed without error
    is the temporary file renamed over the target. A crash or failure mid-write leaves the old
    file as it was.
*/
struct AtomicFileWriter
{
    using WriteFunction = std::function<bool (juce::OutputStream&)>;

    /** Writes through writeContent into a temporary file and renames it over target.
        Returns false, leaving target untouched, when anything fails. */
    static bool write (const juce::File& target, const WriteFunction& writeContent, size_t bufferSize = 16384);
};
