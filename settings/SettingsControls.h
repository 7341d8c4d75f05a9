#pragma once

#include "settings/SettingsComponentBase.h"

#include <memory>
#include <optional>

/** The controls every settings page builds alike, each with the settings it has on all of them.
    Message thread only. */
namespace SettingsControls
{
/** The text translated; nullptr gives an empty text. */
juce::String translated (const char* text);

/** A label centred left, not editable, whose in-place editor draws black on clear. */
std::unique_ptr<juce::Label> makeCaption (const juce::String& text, juce::Font font);

/** A text button in 0xff808080. */
std::unique_ptr<juce::TextButton> makeTextButton (const juce::String& text, juce::Button::Listener& listener);

/** A text button in 0xff808080 (0xffb0b0b0 when on) with white text: the panels' "X" and the like. */
std::unique_ptr<juce::TextButton> makePanelButton (const juce::String& text, juce::Button::Listener& listener);

std::unique_ptr<juce::ToggleButton> makeToggle (const juce::String& text, juce::Button::Listener& listener);

/** Not editable, centred left, blank with nothing selected, "(no choices)" when empty. */
std::unique_ptr<juce::ComboBox> makeCombo (juce::ComboBox::Listener& listener);

/** A4 from 435 to 445 Hz in steps of 0.1, horizontal, with an editable text box on the right. */
std::unique_ptr<juce::Slider> makeTuningSlider (juce::Slider::Listener& listener);

/** Adds control to page, visible, at bounds (empty: the page places it later) and puts it into
    slot unless there is none. */
void addToPage (SettingsComponentBase& page, juce::Component& control, juce::Rectangle<int> bounds,
                std::optional<SettingsComponentBase::Slot> slot);
}
