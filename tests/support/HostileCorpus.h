#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <sys/stat.h>

namespace velt::test
{
/** The committed corpus of crafted inputs, one folder per reader under tests/data/hostile. */
inline juce::File hostileCorpusFile (const char* reader, const char* name)
{
    const auto* folder = std::getenv ("VELT_TEST_DATA");
    return juce::File (folder != nullptr ? folder : "").getChildFile ("hostile").getChildFile (reader).getChildFile (name);
}

inline juce::MemoryBlock readHostileCorpus (const char* reader, const char* name)
{
    juce::MemoryBlock data;
    hostileCorpusFile (reader, name).loadFileAsData (data);
    return data;
}

/** What a test puts at a reader's path where no regular file can be committed. */
enum class SpecialFile
{
    fifo,        // a FIFO without a writer: a blocking open never returns
    deviceLink,  // a link to /dev/zero: reading never ends
    folder
};

inline bool makeSpecialFile (SpecialFile kind, const juce::File& path)
{
    switch (kind)
    {
        case SpecialFile::fifo:        return mkfifo (path.getFullPathName().toRawUTF8(), 0600) == 0;
        case SpecialFile::deviceLink:  return juce::File ("/dev/zero").createSymbolicLink (path, false);
        case SpecialFile::folder:      return path.createDirectory().wasOk();
    }

    return false;
}

inline const char* describe (SpecialFile kind)
{
    switch (kind)
    {
        case SpecialFile::fifo:        return "FIFO";
        case SpecialFile::deviceLink:  return "link to /dev/zero";
        case SpecialFile::folder:      return "folder";
    }

    return "";
}

/** The siblings of file named "<name>.corrupt-*": what readers kept aside. */
inline juce::Array<juce::File> keptAsideCopies (const juce::File& file)
{
    return file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false,
                                                      file.getFileName() + ".corrupt-*");
}
}
