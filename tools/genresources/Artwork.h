#pragma once

#include "editor/services/VeltResources.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The editor's images, drawn with juce::Graphics. resources/images holds their PNGs;
    velt-genresources writes them again. */
namespace Artwork
{
struct Picture
{
    juce::String fileName;
    juce::Image image;
};

/** A strip of VeltResources::meterStripFrames frames of 280 x 12: frame n lights about
    n percent of the width, from the left edge (unipolar) or from the centre (bipolar). */
juce::Image drawMeterStrip (bool bipolar);

/** One of VeltResources::buttonIcons in a state, 128 x 128. */
juce::Image drawButtonIcon (const juce::String& icon, VeltResources::ButtonState state);

/** A trash can, 128 x 128. */
juce::Image drawTrashIcon();

/** Three 704 x 224 frames of the filter routing, stacked. */
juce::Image drawRoutingPicture();

/** Every image with its file name. */
std::vector<Picture> drawAll();
}
