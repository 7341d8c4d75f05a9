#pragma once

#include "editor/pages/IphoneEditorBase.h"

/** A section page built from a PageLayout: the page listens to its own knobs, toggles and
    boxes and passes each edit and each knob drag to the page base. The section page classes
    derive from it and add only what differs. */
class IphoneSectionPage : public IphoneEditorBase,
                          public juce::Slider::Listener,
                          public juce::Button::Listener,
                          public juce::ComboBox::Listener
{
public:
    using IphoneEditorBase::IphoneEditorBase;

    void sliderValueChanged (juce::Slider* slider) override { handleSliderValueChanged (slider); }
    void sliderDragStarted (juce::Slider* slider) override { handleSliderDragStarted (slider); }
    void sliderDragEnded (juce::Slider* slider) override { handleSliderDragEnded (slider); }
    void buttonClicked (juce::Button* button) override { handleButtonClicked (button); }
    void comboBoxChanged (juce::ComboBox* box) override { handleComboBoxChanged (box); }
};
