#include "editor/shell/VeltLed.h"

VeltLed::VeltLed() = default;

void VeltLed::setValue (float newValue)
{
    if (newValue != value)
    {
        value = newValue;
        repaint();
    }
}

void VeltLed::setLitColour (juce::Colour newColour)
{
    if (newColour != colour)
    {
        colour = newColour;
        repaint();
    }
}

void VeltLed::setFilmStrip (juce::Image strip, int numFrames)
{
    filmStrip = std::move (strip);
    frameCount = numFrames;
    repaint();
}

void VeltLed::paint (juce::Graphics& g)
{
    // Compared as floats first: converting NaN or a huge value to int is undefined.
    const auto level = value >= 0.0f ? (value <= 1.0f ? value : 1.0f) : 0.0f;

    if (filmStrip.isValid())
    {
        if (frameCount < 1)
            return;

        const auto frameHeight = filmStrip.getHeight() / frameCount;
        const auto frame = juce::jmin (frameCount - 1, (int) (level * (float) frameCount));
        g.drawImage (filmStrip, 0, 0, getWidth(), getHeight(), 0, frame * frameHeight, filmStrip.getWidth(), frameHeight);
        return;
    }

    const auto disc = getLocalBounds().toFloat();
    g.setColour (juce::Colours::black);
    g.fillEllipse (disc);
    g.setColour (colour.withAlpha (level));
    g.fillEllipse (disc);
}
