#include "files/KeptAside.h"

#include "files/SafeFileWriter.h"

#include <cstdio>
#include <iostream>

namespace
{
    void report (const juce::String& what, const juce::File& file, const juce::File& kept, const juce::String& why)
    {
        if (kept == juce::File())
            std::cout << "The " << what << " " << file.getFullPathName() << " could not be used (" << why
                      << ") and could not be kept aside." << std::endl;
        else
            std::cout << "The " << what << " " << file.getFullPathName() << " could not be used (" << why
                      << "); it was kept as " << kept.getFullPathName() << "." << std::endl;
    }
}

juce::File KeptAside::placeFor (const juce::File& file)
{
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    return file.getSiblingFile (file.getFileName() + ".corrupt-" + stamp).getNonexistentSibling (false);
}

juce::File KeptAside::move (const juce::File& file, const juce::String& what, const juce::String& why)
{
    auto kept = placeFor (file);

    // rename moves links, FIFOs and folders alike, without opening them.
    if (std::rename (file.getFullPathName().toRawUTF8(), kept.getFullPathName().toRawUTF8()) == 0)
        SafeFileWriter::syncFolder (file.getParentDirectory());
    else
        kept = juce::File();

    report (what, file, kept, why);
    return kept;
}

juce::File KeptAside::copy (const juce::File& file, const juce::String& what, const juce::String& why)
{
    auto kept = placeFor (file);

    if (! file.copyFileTo (kept))
        kept = juce::File();

    report (what, file, kept, why);
    return kept;
}
