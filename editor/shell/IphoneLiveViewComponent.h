#pragma once

#include "editor/shell/MainComponentBase.h"
#include "editor/shell/RootWidgets.h"

#include <memory>

/** The compact layout's performance screen, 568 x 320 on black: the program number and name
    in large type, large step buttons, the five meters, a keyboard of its own that never hides,
    its octave buttons and the visualiser. MainComponentBase::showLiveView opens it over a view
    and its MAIN VIEW button closes it through that view. [message thread, except the base's
    audio tap] */
class IphoneLiveViewComponent : public MainComponentBase,
                                public juce::Button::Listener
{
public:
    static constexpr int designWidth = 568;
    static constexpr int designHeight = 320;

    explicit IphoneLiveViewComponent (VeltAudioProcessor& processor);
    ~IphoneLiveViewComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    juce::TextButton& getMainViewButton() noexcept { return *mainViewButton; }
    const WidgetSlots& getSlots() const noexcept { return slots; }

private:
    // In creation order, which is also the z-order.
    std::unique_ptr<VisualiserView> visualiser;
    std::unique_ptr<juce::TextButton> mainViewButton, previousButton, nextButton;
    RootWidgets::MeterRows meterRows;
    std::unique_ptr<juce::Label> programName, programNumber;
    RootWidgets::KeyboardRow keyboardRow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneLiveViewComponent)
};
