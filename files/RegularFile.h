#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** Reading files that come from outside the program without trusting what lies at the path.

    Only regular files are read: the path is opened without blocking (a FIFO or a device never
    stalls the caller), the opened file is checked with fstat, and at most a given number of
    bytes is read, so a link to /dev/zero or an endless special file can neither hang nor
    exhaust memory.
*/
class RegularFile
{
public:
    enum class Status
    {
        ok,
        missing,      // nothing at the path
        notRegular,   // a folder, FIFO, socket or device
        tooLarge,     // larger than the limit
        unreadable    // cannot be opened or read
    };

    /** An open regular file, read in order; closed on destruction. */
    class Reader
    {
    public:
        Reader() = default;
        ~Reader();
        Reader (Reader&& other) noexcept;
        Reader& operator= (Reader&& other) noexcept;

        bool isOpen() const noexcept { return fd >= 0; }
        int64_t getSize() const noexcept { return size; }

        /** Reads exactly bytes into destination; false when the file ends or fails first. */
        bool readFully (void* destination, size_t bytes);

    private:
        friend class RegularFile;
        Reader (int openFd, int64_t fileSize) noexcept : fd (openFd), size (fileSize) {}

        int fd = -1;
        int64_t size = 0;

        JUCE_DECLARE_NON_COPYABLE (Reader)
    };

    /** Opens file for reading when it is a regular file of at most maxBytes. */
    static Status open (const juce::File& file, int64_t maxBytes, Reader& reader);

    /** Reads a regular file of at most maxBytes whole into data. */
    static Status read (const juce::File& file, int64_t maxBytes, juce::MemoryBlock& data);

    /** True when something (of any type, a dangling link included) lies at the path. */
    static bool existsAtPath (const juce::File& file);

    /** A short English description of a status, for diagnostics ("not a regular file"). */
    static const char* describe (Status status) noexcept;
};
