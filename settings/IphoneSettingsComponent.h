#pragma once

#include "settings/SettingsComponentBase.h"

#include <memory>

/** The settings panel of the compact layout, 568 x 175: a title, a close button and the
    AUDIO, MIDI, PRESETS and UI tabs, which it owns through its tabbed component. The compact
    main component builds it as its settings panel; the close button removes and deletes it.
    It also carries a quit button with a question, which stays hidden. Message thread only. */
class IphoneSettingsComponent : public SettingsComponentBase,
                                public juce::Button::Listener
{
public:
    static constexpr int panelWidth = 568;
    static constexpr int panelHeight = 175;

    explicit IphoneSettingsComponent (VeltAudioProcessor& processor);

    /** Deletes the close button, the title, the tabs (and their pages) and the quit button,
        in that order. */
    ~IphoneSettingsComponent() override;

    juce::TabbedComponent& getTabs() const noexcept { return *tabs; }
    juce::Button& getQuitButton() const noexcept { return *quitButton; }

    /** The quit button asks first; every button then goes to the shared handler, which closes
        the panel for the close button (deleting it) and ignores the quit button. */
    void buttonClicked (juce::Button* button) override;

    /** The answer to the quit question: 1 (Yes) ends the message loop, as a quit does. */
    void quitConfirmed (int result);

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    void askToQuit();

    std::unique_ptr<juce::TextButton> closeButton;
    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<juce::TabbedComponent> tabs;
    std::unique_ptr<juce::TextButton> quitButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneSettingsComponent)
};
