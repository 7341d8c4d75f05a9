#include "orvojuce/widgets/OrvoLed.h"

namespace orvojuce
{

OrvoLed::OrvoLed (juce::Image strip, int frames)
    : numFrames (juce::jmax (1, frames)), filmstrip (std::move (strip))
{
}

void OrvoLed::setValue (float newValue)
{
    if (newValue != value)
    {
        value = newValue;
        repaint();
    }
}

int OrvoLed::getFrameIndex() const noexcept
{
    const int frames = juce::jmax (1, numFrames);
    const float scaled = value * (float) frames;

    // Compared as floats first: converting a huge value or NaN to int is undefined.
    if (! (scaled >= 1.0f))
        return 0;

    if (scaled >= (float) frames)
        return frames - 1;

    return (int) scaled;
}

void OrvoLed::mouseDown (const juce::MouseEvent& event)
{
    if (onMouseDown)
        onMouseDown (event);
}

void OrvoLed::mouseUp (const juce::MouseEvent& event)
{
    if (onMouseUp)
        onMouseUp (event);
}

void OrvoLed::paint (juce::Graphics& g)
{
    if (! filmstrip.isValid())
        return;

    const int frameHeight = filmstrip.getHeight() / juce::jmax (1, numFrames);
    g.drawImage (filmstrip, 0, 0, getWidth(), getHeight(),
                 0, getFrameIndex() * frameHeight, filmstrip.getWidth(), frameHeight, false);
}

} // namespace orvojuce
