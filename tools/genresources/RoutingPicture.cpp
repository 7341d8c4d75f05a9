#include "Artwork.h"

#include "editor/services/EditorTypeface.h"

namespace Artwork
{
namespace
{
    constexpr int frameWidth = 704;
    constexpr int frameHeight = 224;
    constexpr float lineWidth = 4.0f;
    const juce::Colour white (0xffffffff);
    const juce::Colour dimmed = white.withAlpha (0.3f);

    enum class Box { out1, out2, flt1, flt2, flt3, amp1, amp2 };

    struct BoxPlace
    {
        Box box;
        const char* label;
        juce::Rectangle<float> bounds;
    };

    // Two rows: the first oscillator output, filters 1 and 3 and amplifier 1 on top, the
    // second output, filter 2 and amplifier 2 below.
    const BoxPlace places[] {
        { Box::out1, "OUT 1", { 24.0f, 64.0f, 120.0f, 52.0f } },
        { Box::out2, "OUT 2", { 24.0f, 152.0f, 120.0f, 52.0f } },
        { Box::flt1, "FLT 1", { 212.0f, 64.0f, 120.0f, 52.0f } },
        { Box::flt2, "FLT 2", { 212.0f, 152.0f, 120.0f, 52.0f } },
        { Box::flt3, "FLT 3", { 380.0f, 64.0f, 120.0f, 52.0f } },
        { Box::amp1, "AMP 1", { 560.0f, 64.0f, 120.0f, 52.0f } },
        { Box::amp2, "AMP 2", { 560.0f, 152.0f, 120.0f, 52.0f } },
    };

    const juce::Rectangle<float>& boundsOf (Box box)
    {
        for (const auto& place : places)
            if (place.box == box)
                return place.bounds;

        jassertfalse;
        return places[0].bounds;
    }

    /** A signal line through the points, with an arrow head at its end. */
    void drawConnection (juce::Graphics& g, std::initializer_list<juce::Point<float>> points)
    {
        constexpr float headLength = 16.0f;
        const auto end = *(points.end() - 1);
        const juce::Line<float> last (*(points.end() - 2), end);

        // The line stops at the head's base, so that its square end stays under the head.
        juce::Path line;
        line.startNewSubPath (*points.begin());

        for (auto point = points.begin() + 1; point != points.end() - 1; ++point)
            line.lineTo (*point);

        line.lineTo (last.withShortenedEnd (headLength).getEnd());

        juce::Path head;
        head.addArrow (last.withShortenedStart (last.getLength() - headLength), 0.0f, 18.0f, headLength);

        g.setColour (white);
        g.strokePath (line, juce::PathStrokeType (lineWidth));
        g.fillPath (head);
    }

    struct Frame
    {
        std::vector<Box> dimmedBoxes;
        std::function<void (juce::Graphics&)> connections;
    };

    juce::Point<float> leftOf (Box box)   { const auto& b = boundsOf (box); return { b.getX(), b.getCentreY() }; }
    juce::Point<float> rightOf (Box box)  { const auto& b = boundsOf (box); return { b.getRight(), b.getCentreY() }; }
    juce::Point<float> topOf (Box box)    { const auto& b = boundsOf (box); return { b.getCentreX(), b.getY() }; }
    juce::Point<float> bottomOf (Box box) { const auto& b = boundsOf (box); return { b.getCentreX(), b.getBottom() }; }

    void drawFrame (juce::Graphics& g, const juce::Font& font, const Frame& frame)
    {
        g.setFont (font.withHeight (26.0f));
        g.setColour (white);
        g.drawText ("OSC", 24, 8, 120, 36, juce::Justification::centred);
        g.drawText ("FILTER", 212, 8, 288, 36, juce::Justification::centred);
        g.drawText ("AMP", 560, 8, 120, 36, juce::Justification::centred);

        g.setFont (font.withHeight (24.0f));

        for (const auto& place : places)
        {
            const auto isDimmed = std::find (frame.dimmedBoxes.begin(), frame.dimmedBoxes.end(), place.box)
                                  != frame.dimmedBoxes.end();
            g.setColour (isDimmed ? dimmed : white);
            g.drawRoundedRectangle (place.bounds, 8.0f, lineWidth);
            g.drawText (place.label, place.bounds, juce::Justification::centred);
        }

        frame.connections (g);
    }

    /** Serial, parallel 1, parallel 2. */
    std::vector<Frame> frames()
    {
        const auto flt2Right = rightOf (Box::flt2);
        const auto flt3Bottom = bottomOf (Box::flt3);

        return {
            { { Box::out2, Box::amp2 },
              [=] (juce::Graphics& g) {
                  drawConnection (g, { rightOf (Box::out1), leftOf (Box::flt1) });
                  drawConnection (g, { bottomOf (Box::flt1), topOf (Box::flt2) });
                  drawConnection (g, { flt2Right, { flt3Bottom.x, flt2Right.y }, flt3Bottom });
                  drawConnection (g, { rightOf (Box::flt3), leftOf (Box::amp1) });
              } },
            { { Box::amp2 },
              [=] (juce::Graphics& g) {
                  drawConnection (g, { rightOf (Box::out1), leftOf (Box::flt1) });
                  drawConnection (g, { rightOf (Box::out2), leftOf (Box::flt2) });
                  drawConnection (g, { rightOf (Box::flt1), leftOf (Box::flt3) });
                  drawConnection (g, { flt2Right, { flt3Bottom.x, flt2Right.y }, flt3Bottom });
                  drawConnection (g, { rightOf (Box::flt3), leftOf (Box::amp1) });
              } },
            { {},
              [=] (juce::Graphics& g) {
                  drawConnection (g, { rightOf (Box::out1), leftOf (Box::flt1) });
                  drawConnection (g, { rightOf (Box::flt1), leftOf (Box::flt3) });
                  drawConnection (g, { rightOf (Box::flt3), leftOf (Box::amp1) });
                  drawConnection (g, { rightOf (Box::out2), leftOf (Box::flt2) });
                  drawConnection (g, { flt2Right, leftOf (Box::amp2) });
              } },
        };
    }
}

juce::Image drawRoutingPicture()
{
    juce::Image picture (juce::Image::ARGB, frameWidth, frameHeight * VeltResources::routingPictureFrames, true);
    juce::Graphics g (picture);
    const auto typeface = EditorTypeface::createEmbedded();
    const auto font = typeface != nullptr ? juce::Font (typeface) : juce::Font();
    const auto allFrames = frames();

    for (int i = 0; i < (int) allFrames.size(); ++i)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (0, i * frameHeight);
        drawFrame (g, font, allFrames[(size_t) i]);
    }

    return picture;
}
}
