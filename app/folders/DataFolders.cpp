#include "app/folders/DataFolders.h"

namespace
{
const char* const productFolderName = "VELT";
const char* const soundsFolderName = "Sounds";

juce::File childOf (const juce::File& base, const char* name)
{
    if (base.getFullPathName().isEmpty())
        return {};

    return base.getChildFile (name);
}

void createWhenMissing (const juce::File& folder)
{
    // A folder that cannot be created is not reported here: the caller meets
    // the failure when it opens a file inside it.
    if (folder.getFullPathName().isNotEmpty() && ! folder.isDirectory())
        folder.createDirectory();
}
}

juce::File getAppDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File locateAppDataProductFolder()
{
    return childOf (getAppDataFolder(), productFolderName);
}

juce::URL getAppDataProductFolder()
{
    const auto folder = locateAppDataProductFolder();
    createWhenMissing (folder);
    return folder.getFullPathName().isEmpty() ? juce::URL() : juce::URL (folder);
}

juce::File getUserSoundsFolder()
{
    const auto product = childOf (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory), productFolderName);
    createWhenMissing (product);

    const auto sounds = childOf (product, soundsFolderName);
    createWhenMissing (sounds);
    return sounds;
}
