#pragma once

#include "orvojuce/widgets/OrvoTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvojuce
{

class OrvoWiFiSelector;

/** The Wi-Fi selector's overlay that asks for a network's password. Its texts are
    shown as written, not translated. */
class PasswordInputOverlay : public juce::Component,
                             public juce::Button::Listener
{
public:
    explicit PasswordInputOverlay (OrvoWiFiSelector& owner);

    /** Shows "SSID: " followed by the name. */
    void setSsid (const juce::String& networkName);
    void focusPasswordField();

    OrvoTextEditor& getPasswordEditor() noexcept { return passwordEditor; }
    juce::Label& getSsidLabel() noexcept { return ssidLabel; }
    juce::TextButton& getConnectButton() noexcept { return connectButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

    //==============================================================================
    void buttonClicked (juce::Button* button) override;
    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    OrvoWiFiSelector& owner;
    juce::Label titleLabel, ssidLabel, passwordLabel;
    OrvoTextEditor passwordEditor { "passwordInput" };
    juce::TextButton connectButton, cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PasswordInputOverlay)
};

/** The Wi-Fi selector's overlay over a connection attempt: a spinner while it runs,
    "Connection Failed" with an OK button after a failure. */
class ConnectingOverlay : public juce::Component,
                          public juce::Button::Listener,
                          public juce::Timer
{
public:
    static constexpr int spinnerPeriodMs = 500;

    explicit ConnectingOverlay (OrvoWiFiSelector& owner);

    void startConnecting (const juce::String& networkName);
    void showFailure();

    bool hasFailed() const noexcept { return failed; }
    juce::String getMessage() const { return messageLabel.getText(); }
    juce::TextButton& getActionButton() noexcept { return actionButton; }

    //==============================================================================
    /** One spinner step. */
    void timerCallback() override;
    void buttonClicked (juce::Button* button) override;
    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    OrvoWiFiSelector& owner;
    juce::Label messageLabel;
    juce::TextButton actionButton;
    bool failed = false;
    int spinnerIndex = 0;
    juce::String ssid;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConnectingOverlay)
};

} // namespace orvojuce
