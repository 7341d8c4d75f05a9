// Writes the editor's images as PNG files into the folder named on the command line
// (the project keeps them in resources/images).

#include "Artwork.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: velt-genresources <output folder>" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << std::endl;
        return 1;
    }

    for (const auto& picture : Artwork::drawAll())
    {
        const auto file = folder.getChildFile (picture.fileName);
        juce::MemoryOutputStream png;

        if (! juce::PNGImageFormat().writeImageToStream (picture.image, png)
            || ! file.replaceWithData (png.getData(), png.getDataSize()))
        {
            std::cerr << "cannot write " << file.getFullPathName() << std::endl;
            return 1;
        }
    }

    return 0;
}
