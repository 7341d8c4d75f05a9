#include "settings/MobileSettingsPage.h"

#include "orvojuce/widgets/OrvoTextEditor.h"
#include "settings/ConfiguredLinkButton.h"
#include "settings/SettingsControls.h"

MobileSettingsPage::MobileSettingsPage (VeltAudioProcessor& processorToUse, std::initializer_list<Control> table)
    : SettingsComponentBase (processorToUse)
{
    for (const auto& row : table)
    {
        auto control = makeControl (row);
        SettingsControls::addToPage (*this, *control, row.bounds, row.slot);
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
    using namespace SettingsControls;
    const auto text = translated (row.text);

    switch (row.kind)
    {
        case Kind::caption:      return makeCaption (text, juce::Font (15.0f));
        case Kind::textButton:   return makeTextButton (text, *this);
        case Kind::toggle:       return makeToggle (text, *this);
        case Kind::combo:        return makeCombo (*this);
        case Kind::tuningSlider: return makeTuningSlider (*this);
        case Kind::link:         return std::make_unique<ConfiguredLinkButton> (text, row.address);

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
