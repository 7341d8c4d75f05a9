#pragma once

#include <juce_core/juce_core.h>

/** Collects the user presets: every "*.xml" program file under a folder, subfolders included.

    Symbolic links are followed, but a folder already visited (by its resolved path) is not
    entered again, so link loops end.
*/
struct UserPresets
{
    /** The program files under folder, in the order the folder listing yields them. */
    static juce::Array<juce::File> findPresetFiles (const juce::File& folder);

    /** Replaces the children of presets by the root elements of the valid program files
        under folder (see ProgramTree::isProgramTree); other files are left out silently. */
    static void scan (const juce::File& folder, juce::XmlElement& presets);
};
