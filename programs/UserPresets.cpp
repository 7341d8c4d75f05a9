#include "programs/UserPresets.h"

#include "files/CheckedXml.h"
#include "programs/ProgramTree.h"

#include <set>
#include <string>
#include <system_error>
#include <filesystem>

namespace
{
    std::string resolvedPath (const juce::File& folder)
    {
        std::error_code error;
        const auto path = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
        return error ? folder.getFullPathName().toStdString() : path.string();
    }

    void collect (const juce::File& folder, std::set<std::string>& visited, juce::Array<juce::File>& found)
    {
        if (! visited.insert (resolvedPath (folder)).second)
            return;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*",
                                                                juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::yes))
        {
            const auto child = entry.getFile();

            if (entry.isDirectory())
                collect (child, visited, found);
            else if (child.getFileName().matchesWildcard ("*.xml", ! juce::File::areFileNamesCaseSensitive()))
                found.add (child);
        }
    }
}

juce::Array<juce::File> UserPresets::findPresetFiles (const juce::File& folder)
{
    juce::Array<juce::File> found;
    std::set<std::string> visited;

    if (folder.isDirectory())
        collect (folder, visited, found);

    return found;
}

void UserPresets::scan (const juce::File& folder, juce::XmlElement& presets)
{
    presets.deleteAllChildElements();

    for (const auto& presetFile : findPresetFiles (folder))
        if (auto parsed = CheckedXml::parseFile (presetFile, XmlKind::programFile); ProgramTree::isProgramTree (parsed.root.get()))
            presets.addChildElement (parsed.root.release());
}
