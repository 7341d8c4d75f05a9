#include "editor/services/IconButtons.h"

#include "editor/services/VeltResources.h"

namespace IconButtons
{
void setIcon (juce::ImageButton& button, const juce::String& icon)
{
    const auto images = VeltResources::getButtonImages (icon);
    const auto clear = juce::Colours::transparentBlack;
    button.setImages (false, true, true, images.normal, 1.0f, clear, images.over, 1.0f, clear, images.down, 1.0f, clear);
}
}
