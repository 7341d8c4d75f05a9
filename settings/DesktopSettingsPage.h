#pragma once

#include "settings/SettingsComponentBase.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

/** What the two settings pages of the desktop layout share: their controls are described as a
    table (kind, caption, bounds, base slot) and built here in table order, each with the
    settings its kind has on these pages, added visible and listened to; the rows with a slot go
    into it. The pages add their own reactions, run the refresh and size themselves.

    The page's own close button (closeButtonRow) closes the editor's settings panel, which deletes
    this page: the click returns at once. Every other click, combo change and slider move goes
    to the base's shared handlers unless the page takes it first. Message thread only.
*/
class DesktopSettingsPage : public SettingsComponentBase,
                            public juce::Button::Listener,
                            public juce::ComboBox::Listener,
                            public juce::Slider::Listener,
                            public juce::Label::Listener
{
public:
    enum class Kind
    {
        caption,        // Label: height 15, centred left, not editable
        boldTitle,      // caption at height 24, bold, colour 0xc0ffffff
        title,          // caption at height 24, plain, colour 0xc0ffffff
        heading,        // caption at height 20
        note,           // caption at height 12
        editableLabel,  // caption edited on single and double click, background 0xff202020
        closeButton,    // TextButton "X" in grey and white
        textButton,     // TextButton: colour 0xff808080
        toggle,         // ToggleButton
        combo,          // ComboBox: not editable, centred left, "(no choices)" when empty
        tuningSlider,   // Slider: 435..445 Hz in steps of 0.1, editable text box on the right
        link            // ConfiguredLinkButton: address names the page's configuration key
    };

    struct Control
    {
        Kind kind;
        const char* text;                 // translated when made; nullptr: none
        juce::Rectangle<int> bounds;      // empty: placed by the page's resized
        std::optional<Slot> slot = {};    // none: the page's own control
        const char* address = nullptr;    // links: the ConfiguredPage key
    };

    /** Deletes the controls in table order. */
    ~DesktopSettingsPage() override;

    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void sliderValueChanged (juce::Slider* slider) override;

    /** The editable labels act through the callbacks the refresh installs. */
    void labelTextChanged (juce::Label*) override {}

    /** The control built for row (from 0, in table order) as the class its kind makes. */
    template <typename ControlType>
    ControlType& getControl (size_t row) const
    {
        auto* control = dynamic_cast<ControlType*> (controls.at (row).get());
        jassert (control != nullptr);
        return *control;
    }

    size_t getNumControls() const noexcept { return controls.size(); }

protected:
    DesktopSettingsPage (VeltAudioProcessor& processor, std::initializer_list<Control> table, size_t closeButtonRow);

    /** Removes the editor's settings panel from its root and deletes it: this page. Nothing may
        touch the page afterwards. */
    void closeThisPage();

private:
    std::unique_ptr<juce::Component> makeControl (const Control& row);

    std::vector<std::unique_ptr<juce::Component>> controls;
    const size_t closeButtonRow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DesktopSettingsPage)
};
