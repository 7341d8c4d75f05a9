#include "editor/shell/ProgramExport.h"

#include "files/SafeFileWriter.h"

namespace ProgramExport
{
namespace
{
bool isRefusedInFileNames (juce::juce_wchar c)
{
    return c < 0x20 || c == 0x7f || juce::String ("\\/?*:<>|\"").containsChar (c);
}
}

juce::String fileNameFor (const juce::String& programName)
{
    juce::String name;

    for (auto p = programName.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        name += isRefusedInFileNames (c) ? juce::juce_wchar ('_') : c;
    }

    // A trailing dot or blank is dropped by some file systems, and nothing at all would
    // leave a hidden ".veltprog".
    while (name.endsWithChar ('.') || name.endsWithChar (' '))
        name = name.dropLastCharacters (1);

    return (name.isEmpty() ? juce::String (fallbackName) : name) + fileSuffix;
}

bool writeProgramFile (const juce::XmlElement& tree, const juce::File& file)
{
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    tree.writeTo (out);
    out.flush();
    return ! out.getStatus().failed();
}

bool saveCopy (const juce::File& source, const juce::File& target)
{
    juce::MemoryBlock content;

    if (! source.existsAsFile() || ! source.loadFileAsData (content))
        return false;

    return SafeFileWriter::write (target, [&content] (juce::OutputStream& out)
                                    { return out.write (content.getData(), content.getSize()); });
}
}

TemporaryExportFolder::TemporaryExportFolder()
    : folder (juce::File::createTempFile ("VELTState"))
{
    if (folder.createDirectory().failed() || ! folder.isDirectory())
        folder = juce::File();
}

TemporaryExportFolder::~TemporaryExportFolder()
{
    if (exists())
        folder.deleteRecursively();
}
