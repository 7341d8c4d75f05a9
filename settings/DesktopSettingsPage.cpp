#include "settings/DesktopSettingsPage.h"

#include "editor/services/EditorServices.h"
#include "processor/VeltAudioProcessor.h"
#include "settings/ConfiguredLinkButton.h"
#include "settings/SettingsControls.h"

namespace
{
// JUCE 7 knows one kind of font metrics, so the desktop page's legacy metrics and the compact
// page's portable ones cannot differ here: every label takes juce::Font (height).
std::unique_ptr<juce::Label> makeTitle (const juce::String& text, int style)
{
    auto label = SettingsControls::makeCaption (text, juce::Font (24.0f, style));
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
        SettingsControls::addToPage (*this, *control, row.bounds, row.slot);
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
    using namespace SettingsControls;
    const auto text = translated (row.text);

    switch (row.kind)
    {
        case Kind::caption:      return makeCaption (text, juce::Font (15.0f));
        case Kind::heading:      return makeCaption (text, juce::Font (20.0f));
        case Kind::note:         return makeCaption (text, juce::Font (12.0f));
        case Kind::boldTitle:    return makeTitle (text, juce::Font::bold);
        case Kind::title:        return makeTitle (text, juce::Font::plain);
        case Kind::closeButton:  return makePanelButton (text, *this);
        case Kind::textButton:   return makeTextButton (text, *this);
        case Kind::toggle:       return makeToggle (text, *this);
        case Kind::combo:        return makeCombo (*this);
        case Kind::tuningSlider: return makeTuningSlider (*this);
        case Kind::link:         return std::make_unique<ConfiguredLinkButton> (text, row.address);

        case Kind::editableLabel:
        {
            auto label = makeCaption (text, juce::Font (15.0f));
            label->setEditable (true, true, false);
            label->setColour (juce::Label::backgroundColourId, juce::Colour (0xff202020));
            label->addListener (this);
            return label;
        }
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
