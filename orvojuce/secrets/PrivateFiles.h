#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace orvojuce
{

/** Folders and files that only their owner can open: folders 0700, files 0600 from the
    moment they exist, whatever the process's umask.
*/
struct PrivateFiles
{
    /** Makes folder, and each missing folder above it, with mode 0700, and closes an
        existing folder to others. False when folder is not a folder of this user after. */
    static bool makeFolder (const juce::File& folder);

    /** Replaces target with data. The bytes go to a temporary file beside it, created with
        mode 0600 before a byte is written, flushed to the disk and then renamed over target,
        so a reader sees the old file or the new one, never a part. A failed write leaves
        target as it was. onTemporaryCreated, when set, is shown the empty temporary file
        just before the data goes in. */
    static bool replace (const juce::File& target, const juce::MemoryBlock& data,
                         const std::function<void (const juce::File&)>& onTemporaryCreated = {});

    /** Writes all size bytes to an open file descriptor; false when a write fails. */
    static bool writeAll (int fd, const void* data, size_t size);
};

}
