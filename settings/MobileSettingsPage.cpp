#include "settings/MobileSettingsPage.h"

#include "orvojuce/widgets/OrvoTextEditor.h"
#include "settings/ConfiguredLinkButton.h"

namespace
{
juce::String translated (const char* text)
{
    return text != nullptr ? juce::translate (text) : juce::String();
}
}

MobileSettingsPage::MobileSettingsPage (VeltAudioProcessor& processorToUse, std::initializer_list<Control> table)
    : SettingsComponentBase (processorToUse)
{
    for (const auto& row : table)
    {
        auto control = makeControl (row);

        if (! row.bounds.isEmpty())
            control->setBounds (row.bounds);

        addAndMakeVisible (*control);

        if (row.slot.has_value())
            fillSlot (*row.slot, control.get());

        controls.push_back (std::move (control));
    }
}

MobileSettingsPage::~MobileSettingsPage()
{
    for (auto& control : controls)
        control.reset();
}

std::unique_ptr<juce::Component> MobileSettingsPage::makeControl (const Control& row)
{
    const auto text = translated (row.text);

    switch (row.kind)
    {
        case Kind::caption:
        {
            auto label = std::make_unique<juce::Label> (juce::String(), text);
            label->setFont (juce::Font (15.0f, juce::Font::plain));
            label->setJustificationType (juce::Justification::centredLeft);
            label->setEditable (false, false, false);
            label->setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
            label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
            return label;
        }

        case Kind::textButton:
        {
            auto button = std::make_unique<juce::TextButton> (juce::String());
            button->setButtonText (text);
            button->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff808080));
            button->addListener (this);
            return button;
        }

        case Kind::toggle:
        {
            auto toggle = std::make_unique<juce::ToggleButton> (juce::String());
            toggle->setButtonText (text);
            toggle->addListener (this);
            return toggle;
        }

        case Kind::combo:
        {
            auto combo = std::make_unique<juce::ComboBox> (juce::String());
            combo->setEditableText (false);
            combo->setJustificationType (juce::Justification::centredLeft);
            combo->setTextWhenNothingSelected ({});
            combo->setTextWhenNoChoicesAvailable (juce::translate ("(no choices)"));
            combo->addListener (this);
            return combo;
        }

        case Kind::tuningSlider:
        {
            auto slider = std::make_unique<juce::Slider> (juce::String());
            slider->setRange (435.0, 445.0, 0.1);
            slider->setSliderStyle (juce::Slider::LinearHorizontal);
            slider->setTextBoxStyle (juce::Slider::TextBoxRight, false, 56, 20);
            slider->addListener (this);
            return slider;
        }

        case Kind::textField:
        {
            auto field = std::make_unique<orvojuce::OrvoTextEditor> (juce::String());
            field->setMultiLine (false);
            field->setReturnKeyStartsNewLine (false);
            field->setReadOnly (false);
            field->setScrollbarsShown (true);
            field->setCaretVisible (true);
            field->setPopupMenuEnabled (true);
            field->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff404040));
            field->setText ({}, false);
            return field;
        }

        case Kind::link:
            return std::make_unique<ConfiguredLinkButton> (text, row.address);
    }

    jassertfalse;
    return std::make_unique<juce::Component>();
}

void MobileSettingsPage::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff202020));
}

void MobileSettingsPage::buttonClicked (juce::Button* button)
{
    handleButtonClicked (button);
}

void MobileSettingsPage::comboBoxChanged (juce::ComboBox* comboBox)
{
    handleComboBoxChanged (comboBox);
}

void MobileSettingsPage::sliderValueChanged (juce::Slider* slider)
{
    handleSliderValueChanged (slider);
}
