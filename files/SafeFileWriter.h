#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Replaces a file only after its new content was written completely and reached the disk.

    The content goes to a hidden temporary file beside the target (same file system, so the
    rename is atomic) named after the target and this process (".<name>.tmp-<pid>-<random>",
    see StaleTemporaries). The temporary file is flushed to the disk before it is renamed over
    the target, and the folder after, so neither a crash nor a power loss leaves a half-written
    or vanished file. On any failure the target is left as it was and the temporary removed.
*/
struct SafeFileWriter
{
    using WriteFunction = std::function<bool (juce::OutputStream&)>;

    /** How a replace ended: for callers that tell a failed write from a failed rename. */
    enum class Outcome
    {
        replaced,     // target holds the new content
        notWritten,   // the temporary file could not be made or written
        notRenamed    // the content was written but could not be renamed over target
    };

    /** Writes through writeContent (false from it fails the write) and renames over target.
        bufferSize 0 makes every write of writeContent go straight to the file. */
    static Outcome replace (const juce::File& target, const WriteFunction& writeContent, size_t bufferSize = 16384);

    /** replace, true when the target was replaced. */
    static bool write (const juce::File& target, const WriteFunction& writeContent, size_t bufferSize = 16384);

    /** A fresh temporary name for target, as write uses. */
    static juce::File temporaryFor (const juce::File& target);

    /** Flushes a folder's entries to the disk; false when it cannot. */
    static bool syncFolder (const juce::File& folder);
};
