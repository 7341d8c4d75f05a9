#include "orvojuce/widgets/WiFiOverlays.h"

#include "orvojuce/widgets/OrvoWiFiSelector.h"

namespace orvojuce
{

namespace
{
    const juce::Colour dimmingColour { 0xc0000000 };
    constexpr juce::juce_wchar passwordMask = 0x2022; // a bullet
    const char* const spinnerFrames[] = { "|", "/", "-", "\\" };

    void setUpLabel (juce::Label& label, const juce::String& text, float height, juce::Justification justification)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (juce::Font (height));
        label.setJustificationType (justification);
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        label.setEditable (false, false, false);
    }
}

//==============================================================================
PasswordInputOverlay::PasswordInputOverlay (OrvoWiFiSelector& selector)
    : owner (selector)
{
    setUpLabel (titleLabel, "Enter WiFi Password", 24.0f, juce::Justification::centred);
    setUpLabel (ssidLabel, "SSID: ", 15.0f, juce::Justification::centred);
    setUpLabel (passwordLabel, "Password:", 15.0f, juce::Justification::centredLeft);

    passwordEditor.setMultiLine (false);
    passwordEditor.setPasswordCharacter (passwordMask);

    connectButton.setButtonText ("Connect");
    cancelButton.setButtonText ("Cancel");
    connectButton.addListener (this);
    cancelButton.addListener (this);

    for (auto* child : std::initializer_list<juce::Component*> { &titleLabel, &ssidLabel, &passwordLabel,
                                                                 &passwordEditor, &connectButton, &cancelButton })
        addAndMakeVisible (child);
}

void PasswordInputOverlay::setSsid (const juce::String& networkName)
{
    ssidLabel.setText ("SSID: " + networkName, juce::dontSendNotification);
}

void PasswordInputOverlay::focusPasswordField()
{
    passwordEditor.grabKeyboardFocus();
}

void PasswordInputOverlay::buttonClicked (juce::Button* button)
{
    // Both calls may delete this overlay, so nothing follows them.
    if (button == &connectButton)
        owner.connectWithPassword (passwordEditor.getText());
    else if (button == &cancelButton)
        owner.hidePasswordOverlay();
}

void PasswordInputOverlay::resized()
{
    const int w = getWidth();
    titleLabel.setBounds (16, 16, w - 32, 32);
    ssidLabel.setBounds (16, 56, w - 32, 24);
    passwordLabel.setBounds (16, 88, w - 32, 24);
    passwordEditor.setBounds (16, 120, w - 32, 24);
    connectButton.setBounds (w / 2 + 8, 160, 128, 24);
    cancelButton.setBounds (w / 2 - 136, 160, 128, 24);
}

void PasswordInputOverlay::paint (juce::Graphics& g)
{
    g.fillAll (dimmingColour);
}

//==============================================================================
ConnectingOverlay::ConnectingOverlay (OrvoWiFiSelector& selector)
    : owner (selector)
{
    setUpLabel (messageLabel, "Connecting...", 24.0f, juce::Justification::centred);
    actionButton.setButtonText ("Cancel");
    actionButton.addListener (this);
    addAndMakeVisible (messageLabel);
    addAndMakeVisible (actionButton);
    startTimer (spinnerPeriodMs);
}

void ConnectingOverlay::startConnecting (const juce::String& networkName)
{
    failed = false;
    ssid = networkName;
    messageLabel.setText ("Connecting to: " + networkName, juce::dontSendNotification);
    actionButton.setButtonText ("Cancel");
    startTimer (spinnerPeriodMs);
}

void ConnectingOverlay::showFailure()
{
    failed = true;
    messageLabel.setText ("Connection Failed", juce::dontSendNotification);
    actionButton.setButtonText ("OK");
    stopTimer();
}

void ConnectingOverlay::timerCallback()
{
    if (failed)
        return;

    spinnerIndex = (spinnerIndex + 1) % 4;
    const juce::String text = ssid.isNotEmpty() ? "Connecting to: " + ssid + " " : juce::String ("Connecting... ");
    messageLabel.setText (text + spinnerFrames[spinnerIndex], juce::dontSendNotification);
}

void ConnectingOverlay::buttonClicked (juce::Button*)
{
    // Both calls delete this overlay.
    if (failed)
        owner.hideConnectingOverlay();
    else
        owner.cancelConnection();
}

void ConnectingOverlay::resized()
{
    const int w = getWidth();
    messageLabel.setBounds (16, 16, w - 32, 32);
    actionButton.setBounds (w / 2 - 64, 160, 128, 24);
}

void ConnectingOverlay::paint (juce::Graphics& g)
{
    g.fillAll (dimmingColour);
}

} // namespace orvojuce
