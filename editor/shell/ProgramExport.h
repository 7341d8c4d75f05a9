#pragma once

#include <juce_core/juce_core.h>

/** The pieces of a program export that need no view. */
namespace ProgramExport
{
inline constexpr const char* fileSuffix = ".veltprog";
inline constexpr const char* fallbackName = "Program";

/** The file name an exported program gets: the program name with every character that a
    file system or a shared folder refuses ("\\ / ? * : < > | \"" and control characters)
    replaced by "_", trailing dots and blanks trimmed, "Program" when nothing is left, then
    ".veltprog". "A/B?C*D\\E" gives "A_B_C_D_E.veltprog". */
juce::String fileNameFor (const juce::String& programName);

/** Writes the state tree in JUCE's default text form (XML declaration, lines wrapped at 60
    characters, CR LF line ends); false when the file cannot be written completely. */
bool writeProgramFile (const juce::XmlElement& tree, const juce::File& file);

/** Replaces target with a copy of source, or leaves target as it was and returns false. */
bool saveCopy (const juce::File& source, const juce::File& target);
}

/** A new folder in the system's temporary area for one export, removed with this object. */
class TemporaryExportFolder
{
public:
    /** "temp_<random hex>.VELTState" in the temporary area; check exists() for success. */
    TemporaryExportFolder();
    ~TemporaryExportFolder();

    bool exists() const { return folder.isDirectory(); }
    const juce::File& getFolder() const noexcept { return folder; }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryExportFolder)
};
