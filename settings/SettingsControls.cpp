#include "settings/SettingsControls.h"

namespace SettingsControls
{
juce::String translated (const char* text)
{
    return text != nullptr ? juce::translate (text) : juce::String();
}

std::unique_ptr<juce::Label> makeCaption (const juce::String& text, juce::Font font)
{
    auto label = std::make_unique<juce::Label> (juce::String(), text);
    label->setFont (font);
    label->setJustificationType (juce::Justification::centredLeft);
    label->setEditable (false, false, false);
    label->setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    return label;
}

std::unique_ptr<juce::TextButton> makeTextButton (const juce::String& text, juce::Button::Listener& listener)
{
    auto button = std::make_unique<juce::TextButton> (juce::String());
    button->setButtonText (text);
    button->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff808080));
    button->addListener (&listener);
    return button;
}

std::unique_ptr<juce::TextButton> makePanelButton (const juce::String& text, juce::Button::Listener& listener)
{
    auto button = makeTextButton (text, listener);
    button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffb0b0b0));
    button->setColour (juce::TextButton::textColourOffId, juce::Colour (0xffffffff));
    button->setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));
    return button;
}

std::unique_ptr<juce::ToggleButton> makeToggle (const juce::String& text, juce::Button::Listener& listener)
{
    auto toggle = std::make_unique<juce::ToggleButton> (juce::String());
    toggle->setButtonText (text);
    toggle->addListener (&listener);
    return toggle;
}

std::unique_ptr<juce::ComboBox> makeCombo (juce::ComboBox::Listener& listener)
{
    auto combo = std::make_unique<juce::ComboBox> (juce::String());
    combo->setEditableText (false);
    combo->setJustificationType (juce::Justification::centredLeft);
    combo->setTextWhenNothingSelected ({});
    combo->setTextWhenNoChoicesAvailable (juce::translate ("(no choices)"));
    combo->addListener (&listener);
    return combo;
}

std::unique_ptr<juce::Slider> makeTuningSlider (juce::Slider::Listener& listener)
{
    auto slider = std::make_unique<juce::Slider> (juce::String());
    slider->setRange (435.0, 445.0, 0.1);
    slider->setSliderStyle (juce::Slider::LinearHorizontal);
    slider->setTextBoxStyle (juce::Slider::TextBoxRight, false, 56, 20);
    slider->addListener (&listener);
    return slider;
}

void addToPage (SettingsComponentBase& page, juce::Component& control, juce::Rectangle<int> bounds,
                std::optional<SettingsComponentBase::Slot> slot)
{
    if (! bounds.isEmpty())
        control.setBounds (bounds);

    page.addAndMakeVisible (control);

    if (slot.has_value())
        page.fillSlot (*slot, &control);
}
}
