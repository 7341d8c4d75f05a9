#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** An in-window panel for the stand-alone application's audio devices: the device settings
    of the holder's device manager (an empty area without a holder) and a close button in the
    top-right corner. Closing saves the device state, when stand-alone, and takes the panel off
    its parent without deleting it: whoever made it deletes it. Nothing in the application
    makes one. Message thread only. */
class MobileAudioSettingsComponent : public juce::Component,
                                     public juce::Button::Listener
{
public:
    static constexpr int panelWidth = 568;
    static constexpr int panelHeight = 320;

    MobileAudioSettingsComponent();

    /** Deletes the four members in declaration order. */
    ~MobileAudioSettingsComponent() override;

    juce::Component& getDeviceContent() const noexcept { return *deviceContent; }
    juce::Button& getCloseButton() const noexcept { return *closeButton; }

    /** Only the close button acts. */
    void buttonClicked (juce::Button* button) override;

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    std::unique_ptr<juce::Component> background;
    std::unique_ptr<juce::Component> deviceContent;
    std::unique_ptr<juce::TextButton> closeButton;
    std::unique_ptr<juce::Component> foreground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MobileAudioSettingsComponent)
};
