#include "Artwork.h"

namespace Artwork
{
namespace
{
    constexpr int stripWidth = 280;
    constexpr int frameHeight = 12;
    constexpr int centre = stripWidth / 2;
    constexpr int halfMark = 2;
    const juce::Colour lit (0xff00ffbc);

    /** The lit columns [left, right) of frame n. */
    juce::Range<int> litColumns (int n, bool bipolar)
    {
        if (! bipolar)
            return { 0, juce::jmax (2, juce::roundToInt (stripWidth * n / 100.0)) };

        const auto reach = juce::roundToInt (centre * std::abs (n - 50) / 50.0);
        return n < 50 ? juce::Range<int> (centre - reach, centre + halfMark)
                      : juce::Range<int> (centre - halfMark, centre + juce::jmax (halfMark, reach));
    }
}

juce::Image drawMeterStrip (bool bipolar)
{
    juce::Image strip (juce::Image::ARGB, stripWidth, frameHeight * VeltResources::meterStripFrames, true);
    juce::Graphics g (strip);
    g.setColour (lit);

    for (int n = 0; n < VeltResources::meterStripFrames; ++n)
    {
        const auto columns = litColumns (n, bipolar);
        g.fillRect (columns.getStart(), n * frameHeight + 1, columns.getLength(), frameHeight - 2);
    }

    return strip;
}
}
