#include "orvojuce/widgets/OrvoSlider.h"

#include "orvojuce/widgets/OrvoLabel.h"

namespace orvojuce
{

void OrvoSlider::closeTextBoxEditor()
{
    for (auto* child : getChildren())
    {
        if (auto* label = dynamic_cast<OrvoLabel*> (child); label != nullptr && label->isEditing())
        {
            label->hideEditor (false);
            return;
        }
    }
}

void OrvoSlider::mouseDown (const juce::MouseEvent& event)
{
    closeTextBoxEditor();
    juce::Slider::mouseDown (event);
}

void OrvoSlider::mouseDrag (const juce::MouseEvent& event)
{
    closeTextBoxEditor();
    juce::Slider::mouseDrag (event);
}

void OrvoSlider::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    closeTextBoxEditor();
    juce::Slider::mouseWheelMove (event, wheel);
}

} // namespace orvojuce
