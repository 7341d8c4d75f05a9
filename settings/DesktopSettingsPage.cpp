#include "settings/DesktopSettingsPage.h"

#include "editor/services/EditorServices.h"
#include "processor/VeltAudioProcessor.h"
#include "settings/ConfiguredLinkButton.h"

namespace
{
juce::String translated (const char* text)
{
    return text != nullptr ? juce::translate (text) : juce::String();
}

// JUCE 7 knows one kind of font metrics, so the desktop page's legacy metrics and the compact
// page's portable ones cannot differ here: every label takes juce::Font (height).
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

std::unique_ptr<juce::Label> makeTitle (const juce::String& text, int style)
{
    auto label = makeCaption (text, juce::Font (24.0f, style));
    label->setColour (juce::Label::textColourId, juce::Colour (0xc0ffffff));
    return label;
}
}

DesktopSettingsPage::DesktopSettingsPage (VeltAudioProcessor& processorToUse, std::initializer_list<Control> table,
                                          size_t closeButtonRowToUse)
    : SettingsComponentBase (processorToUse),
      closeButtonRow (closeButtonRowToUse)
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

    jassert (dynamic_cast<juce::Button*> (controls.at (closeButtonRow).get()) != nullptr);
}

DesktopSettingsPage::~DesktopSettingsPage()
{
    for (auto& control : controls)
        control.reset();
}

std::unique_ptr<juce::Component> DesktopSettingsPage::makeControl (const Control& row)
{
    const auto text = translated (row.text);

    switch (row.kind)
    {
        case Kind::caption:    return makeCaption (text, juce::Font (15.0f));
        case Kind::heading:    return makeCaption (text, juce::Font (20.0f));
        case Kind::note:       return makeCaption (text, juce::Font (12.0f));
        case Kind::boldTitle:  return makeTitle (text, juce::Font::bold);
        case Kind::title:      return makeTitle (text, juce::Font::plain);

        case Kind::editableLabel:
        {
            auto label = makeCaption (text, juce::Font (15.0f));
            label->setEditable (true, true, false);
            label->setColour (juce::Label::backgroundColourId, juce::Colour (0xff202020));
            label->addListener (this);
            return label;
        }

        case Kind::closeButton:
        case Kind::textButton:
        {
            auto button = std::make_unique<juce::TextButton> (juce::String());
            button->setButtonText (text);
            button->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff808080));

            if (row.kind == Kind::closeButton)
            {
                button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffb0b0b0));
                button->setColour (juce::TextButton::textColourOffId, juce::Colour (0xffffffff));
                button->setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));
            }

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

        case Kind::link:
            return std::make_unique<ConfiguredLinkButton> (text, row.address);
    }

    jassertfalse;
    return std::make_unique<juce::Component>();
}

void DesktopSettingsPage::buttonClicked (juce::Button* button)
{
    if (button == controls.at (closeButtonRow).get())
    {
        closeThisPage();
        return;
    }

    handleButtonClicked (button);
}

void DesktopSettingsPage::comboBoxChanged (juce::ComboBox* comboBox)
{
    handleComboBoxChanged (comboBox);
}

void DesktopSettingsPage::sliderValueChanged (juce::Slider* slider)
{
    handleSliderValueChanged (slider);
}

void DesktopSettingsPage::closeThisPage()
{
    // The editor owns this page: its close deletes it, so this is the last thing the page does.
    if (auto* editor = processor.getEditorServices())
        editor->showSettings (false);
}
