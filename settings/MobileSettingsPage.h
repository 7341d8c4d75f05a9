#pragma once

#include "settings/SettingsComponentBase.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

/** What the four tabs of the mobile settings container share: their controls are described as
    a table (kind, caption, bounds, base slot) and built here in table order, each with the
    settings its kind has on these tabs, added visible and listened to; the rows with a slot go
    into it. The tabs add what is their own, run the refresh and size themselves (568 x 111).

    Every click, combo change and slider move goes to the base's shared handlers; the tabs
    handle none themselves. Message thread only.
*/
class MobileSettingsPage : public SettingsComponentBase,
                           public juce::Button::Listener,
                           public juce::ComboBox::Listener,
                           public juce::Slider::Listener
{
public:
    static constexpr int pageWidth = 568;
    static constexpr int pageHeight = 111;

    enum class Kind
    {
        caption,       // Label: height 15, centred left, not editable
        textButton,    // TextButton: colour 0xff808080
        toggle,        // ToggleButton
        combo,         // ComboBox: not editable, centred left, "(no choices)" when empty
        tuningSlider,  // Slider: 435..445 Hz in steps of 0.1, editable text box on the right
        textField,     // orvojuce::OrvoTextEditor: one line, background 0xff404040
        link           // ConfiguredLinkButton: text names the caption, address the page's key
    };

    struct Control
    {
        Kind kind;
        const char* text;                 // translated when made; nullptr: none
        juce::Rectangle<int> bounds;      // empty: placed by the tab's resized
        std::optional<Slot> slot = {};    // none: the tab's own control
        const char* address = nullptr;    // links: the ConfiguredPage key
    };

    /** Deletes the controls in table order. */
    ~MobileSettingsPage() override;

    void paint (juce::Graphics& g) override;

    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void sliderValueChanged (juce::Slider* slider) override;

protected:
    MobileSettingsPage (VeltAudioProcessor& processor, std::initializer_list<Control> table);

    /** The control built for row (from 0, in table order) as the class its kind makes. */
    template <typename ControlType>
    ControlType& getControl (size_t row) const
    {
        auto* control = dynamic_cast<ControlType*> (controls.at (row).get());
        jassert (control != nullptr);
        return *control;
    }

private:
    std::unique_ptr<juce::Component> makeControl (const Control& row);

    std::vector<std::unique_ptr<juce::Component>> controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MobileSettingsPage)
};
