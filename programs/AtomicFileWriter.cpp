#include "programs/AtomicFileWriter.h"

bool AtomicFileWriter::write (const juce::File& target, const WriteFunction& writeContent, size_t bufferSize)
{
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile(), bufferSize);

        if (! out.openedOk() || ! writeContent (out))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
