#include "Artwork.h"

#include <functional>
#include <map>

namespace Artwork
{
namespace
{
    using VeltResources::ButtonState;

    constexpr int iconSize = 128;
    const juce::Colour ink (0xff1e2428);

    /** The colours of one icon part: mid-tone when normal, brighter under the mouse, darker
        when pressed. */
    struct Tones
    {
        juce::uint32 normal, over, down;
    };

    constexpr Tones greys { 0xffb4bfc5, 0xffe8f0f4, 0xff77838a };
    constexpr Tones blues { 0xff2a6fd6, 0xff5aa9ff, 0xff173f86 };

    juce::Colour pick (const Tones& tones, ButtonState state)
    {
        return juce::Colour (state == ButtonState::over ? tones.over : state == ButtonState::down ? tones.down : tones.normal);
    }

    juce::Colour tone (ButtonState state) { return pick (greys, state); }
    juce::Colour discTone (ButtonState state) { return pick (blues, state); }

    juce::PathStrokeType roundStroke (float width)
    {
        return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    }

    void strokeLine (juce::Graphics& g, float x1, float y1, float x2, float y2, float width)
    {
        juce::Path p;
        p.startNewSubPath (x1, y1);
        p.lineTo (x2, y2);
        g.strokePath (p, roundStroke (width));
    }

    /** A filled rounded square with the glyph cut in dark ink. */
    void roundedSquare (juce::Graphics& g, ButtonState state)
    {
        g.setColour (tone (state));
        g.fillRoundedRectangle (8.0f, 8.0f, 112.0f, 112.0f, 22.0f);
        g.setColour (ink);
    }

    void drawAngle (juce::Graphics& g, ButtonState state, bool left)
    {
        roundedSquare (g, state);
        const auto tipX = left ? 46.0f : 82.0f;
        const auto openX = left ? 76.0f : 52.0f;
        juce::Path p;
        p.startNewSubPath (openX, 34.0f);
        p.lineTo (tipX, 64.0f);
        p.lineTo (openX, 94.0f);
        g.strokePath (p, roundStroke (15.0f));
    }

    void drawList (juce::Graphics& g, ButtonState state)
    {
        roundedSquare (g, state);

        for (const auto y : { 40.0f, 64.0f, 88.0f })
        {
            g.fillEllipse (30.0f, y - 7.0f, 14.0f, 14.0f);
            strokeLine (g, 56.0f, y, 96.0f, y, 10.0f);
        }
    }

    void drawInfo (juce::Graphics& g, ButtonState state)
    {
        roundedSquare (g, state);
        g.fillEllipse (55.0f, 26.0f, 18.0f, 18.0f);
        g.fillRoundedRectangle (55.0f, 52.0f, 18.0f, 48.0f, 4.0f);
        g.fillRoundedRectangle (46.0f, 52.0f, 18.0f, 9.0f, 3.0f);
        g.fillRoundedRectangle (46.0f, 92.0f, 36.0f, 9.0f, 3.0f);
    }

    void drawTray (juce::Graphics& g)
    {
        juce::Path tray;
        tray.startNewSubPath (18.0f, 74.0f);
        tray.lineTo (18.0f, 108.0f);
        tray.lineTo (110.0f, 108.0f);
        tray.lineTo (110.0f, 74.0f);
        g.strokePath (tray, roundStroke (11.0f));
    }

    void drawArrow (juce::Graphics& g, float fromY, float toY)
    {
        const auto up = toY < fromY;
        const auto headBase = toY + (up ? 26.0f : -26.0f);
        strokeLine (g, 64.0f, fromY, 64.0f, headBase, 13.0f);
        juce::Path head;
        head.addTriangle (64.0f, toY, 38.0f, headBase, 90.0f, headBase);
        g.fillPath (head);
        g.strokePath (head, roundStroke (6.0f));
    }

    void drawExport (juce::Graphics& g, ButtonState state)
    {
        g.setColour (tone (state));
        drawTray (g);
        drawArrow (g, 88.0f, 14.0f);
    }

    void drawImport (juce::Graphics& g, ButtonState state)
    {
        g.setColour (tone (state));
        drawTray (g);
        drawArrow (g, 12.0f, 90.0f);
    }

    void drawWrite (juce::Graphics& g, ButtonState state)
    {
        const auto colour = tone (state);
        g.setColour (colour);

        // The line being written.
        strokeLine (g, 12.0f, 116.0f, 70.0f, 116.0f, 5.0f);

        // The pen, drawn upright and turned to lie from the lower left to the upper right.
        const auto turn = juce::AffineTransform::rotation (juce::MathConstants<float>::pi * 0.25f, 64.0f, 64.0f);
        juce::Path pen;
        pen.addRoundedRectangle (56.0f, 4.0f, 16.0f, 84.0f, 4.0f);
        pen.addTriangle (56.0f, 90.0f, 72.0f, 90.0f, 64.0f, 112.0f);
        g.fillPath (pen, turn);

        // The hand: a palm over the pen with the thumb and the bent fingers around it.
        juce::Path hand;
        hand.addRoundedRectangle (72.0f, 56.0f, 44.0f, 40.0f, 18.0f);
        hand.addRoundedRectangle (50.0f, 76.0f, 38.0f, 14.0f, 7.0f);
        hand.addRoundedRectangle (54.0f, 92.0f, 30.0f, 12.0f, 6.0f);
        hand.addRoundedRectangle (78.0f, 40.0f, 14.0f, 30.0f, 7.0f);
        g.setColour (ink);
        g.strokePath (hand, roundStroke (6.0f));
        g.setColour (colour.brighter (0.15f));
        g.fillPath (hand);
        g.setColour (ink);

        for (const auto y : { 90.0f, 104.0f })
            strokeLine (g, 58.0f, y - 1.0f, 80.0f, y - 1.0f, 2.5f);
    }

    void drawUpload (juce::Graphics& g, ButtonState state)
    {
        g.setColour (tone (state));
        const juce::Rectangle<float> globe (8.0f, 22.0f, 84.0f, 84.0f);
        g.drawEllipse (globe, 7.0f);
        g.drawEllipse (globe.reduced (24.0f, 0.0f), 5.0f);
        strokeLine (g, globe.getCentreX(), globe.getY(), globe.getCentreX(), globe.getBottom(), 5.0f);
        strokeLine (g, globe.getX(), globe.getCentreY(), globe.getRight(), globe.getCentreY(), 5.0f);

        for (const auto dy : { -22.0f, 22.0f })
        {
            const auto halfChord = std::sqrt (42.0f * 42.0f - dy * dy);
            strokeLine (g, globe.getCentreX() - halfChord, globe.getCentreY() + dy,
                        globe.getCentreX() + halfChord, globe.getCentreY() + dy, 4.0f);
        }

        // The arrow on a disc of its own, so that it reads over the globe.
        g.setColour (ink);
        g.fillEllipse (70.0f, 50.0f, 56.0f, 76.0f);
        g.setColour (tone (state));
        strokeLine (g, 98.0f, 116.0f, 98.0f, 80.0f, 10.0f);
        juce::Path head;
        head.addTriangle (98.0f, 56.0f, 80.0f, 82.0f, 116.0f, 82.0f);
        g.fillPath (head);
        g.strokePath (head, roundStroke (5.0f));
    }

    void drawSettings (juce::Graphics& g, ButtonState state)
    {
        g.setColour (discTone (state));
        g.fillEllipse (4.0f, 4.0f, 120.0f, 120.0f);

        constexpr int teeth = 8;
        juce::Path gear;
        gear.addEllipse (64.0f - 32.0f, 64.0f - 32.0f, 64.0f, 64.0f);

        for (int i = 0; i < teeth; ++i)
        {
            juce::Path tooth;
            tooth.addRoundedRectangle (56.0f, 16.0f, 16.0f, 24.0f, 3.0f);
            gear.addPath (tooth, juce::AffineTransform::rotation (juce::MathConstants<float>::twoPi * (float) i / teeth,
                                                                  64.0f, 64.0f));
        }

        g.setColour (juce::Colours::white);
        g.fillPath (gear);
        g.setColour (discTone (state));
        g.fillEllipse (64.0f - 13.0f, 64.0f - 13.0f, 26.0f, 26.0f);
    }

    void drawKeyboard (juce::Graphics& g, ButtonState state)
    {
        const juce::Rectangle<float> keys (8.0f, 28.0f, 112.0f, 72.0f);
        g.setColour (tone (state));
        g.fillRoundedRectangle (keys, 8.0f);

        constexpr int whiteKeys = 7;
        const auto keyWidth = keys.getWidth() / whiteKeys;
        g.setColour (ink);

        for (int i = 1; i < whiteKeys; ++i)
            strokeLine (g, keys.getX() + keyWidth * (float) i, keys.getY() + 4.0f,
                        keys.getX() + keyWidth * (float) i, keys.getBottom() - 4.0f, 3.0f);

        // Black keys after the first, second, fourth, fifth and sixth white keys.
        for (const auto after : { 1, 2, 4, 5, 6 })
            g.fillRoundedRectangle (keys.getX() + keyWidth * (float) after - keyWidth * 0.3f, keys.getY(),
                                    keyWidth * 0.6f, keys.getHeight() * 0.58f, 2.5f);

        g.drawRoundedRectangle (keys, 8.0f, 4.0f);
    }

    using IconPainter = std::function<void (juce::Graphics&, ButtonState)>;

    const std::map<juce::String, IconPainter>& painters()
    {
        static const std::map<juce::String, IconPainter> table {
            { "left_arrow", [] (auto& g, auto state) { drawAngle (g, state, true); } },
            { "right_arrow", [] (auto& g, auto state) { drawAngle (g, state, false); } },
            { "list", drawList },
            { "info", drawInfo },
            { "import", drawImport },
            { "export", drawExport },
            { "write", drawWrite },
            { "upload", drawUpload },
            { "settings", drawSettings },
            { "keyboard", drawKeyboard },
        };
        return table;
    }
}

juce::Image drawButtonIcon (const juce::String& icon, VeltResources::ButtonState state)
{
    juce::Image image (juce::Image::ARGB, iconSize, iconSize, true);
    juce::Graphics g (image);
    const auto found = painters().find (icon);
    jassert (found != painters().end());

    if (found != painters().end())
        found->second (g, state);

    return image;
}

juce::Image drawTrashIcon()
{
    juce::Image image (juce::Image::ARGB, iconSize, iconSize, true);
    juce::Graphics g (image);
    const juce::Colour body (0xffd8dee2);

    juce::Path can;
    can.startNewSubPath (32.0f, 42.0f);
    can.lineTo (96.0f, 42.0f);
    can.lineTo (89.0f, 114.0f);
    can.lineTo (39.0f, 114.0f);
    can.closeSubPath();

    juce::Path lid;
    lid.addRoundedRectangle (22.0f, 26.0f, 84.0f, 11.0f, 3.0f);
    lid.addRoundedRectangle (50.0f, 14.0f, 28.0f, 12.0f, 3.0f);

    for (const auto* part : { &can, &lid })
    {
        g.setColour (ink);
        g.strokePath (*part, juce::PathStrokeType (6.0f, juce::PathStrokeType::curved));
        g.setColour (body);
        g.fillPath (*part);
    }

    g.setColour (ink);

    for (const auto x : { 50.0f, 64.0f, 78.0f })
        strokeLine (g, x, 54.0f, x + (64.0f - x) * 0.1f, 102.0f, 5.0f);

    return image;
}
}
