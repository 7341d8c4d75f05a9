#pragma once

#include "orvojuce/widgets/WiFiNetworkList.h"
#include "orvojuce/widgets/WiFiOverlays.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace orvojuce
{

/** The waits of the Wi-Fi selector's scan and connect sequence in milliseconds. */
struct WiFiSelectorTiming
{
    int scanPeriodMs = 3000;
    int rescanLimitMs = 3000;
    int listLimitMs = 5000;
    int takeDownLimitMs = 5000;
    int settleMs = 2000;
    int connectLimitMs = 15000;
    int showActiveLimitMs = 3000;
};

/** A panel that lists the Wi-Fi networks around the device and connects to the one
    the user picks, through NetworkManager's command-line tool run with sudo.

    Scans run on the message thread (the timer rescans every 3 s while no connection
    is being made); a connection attempt runs on a thread of its own and reports back
    on the message thread. The panel waits for that thread before it is destroyed.
    Its status and overlay texts are shown as written.
*/
class OrvoWiFiSelector : public juce::Component,
                         public juce::Timer,
                         public juce::ListBoxModel,
                         public juce::Button::Listener
{
public:
    using NetworkInfo = WiFiNetworkInfo;

    using Timing = WiFiSelectorTiming;

    explicit OrvoWiFiSelector (std::function<void()> onClose = {}, Timing timing = {});
    ~OrvoWiFiSelector() override;

    /** Rescans and lists the networks; blocks the message thread while the tool runs. */
    void scanNetworks();

    void showPasswordOverlay (const NetworkInfo& network);
    void hidePasswordOverlay();

    /** Connects to the chosen network with the password, when a network is still chosen. */
    void connectWithPassword (const juce::String& password);
    void connectToNetwork (const NetworkInfo& network, const juce::String& password);

    void showConnectingOverlay();
    void hideConnectingOverlay();

    /** Ends the running attempt: the tool's process group is ended, pauses end at once,
        and the attempt reports nothing. */
    void cancelConnection();

    const std::vector<NetworkInfo>& getNetworks() const noexcept { return networks; }
    int getSelectedIndex() const noexcept { return selectedIndex; }
    bool isConnectingNow() const noexcept { return isConnecting.load(); }
    juce::String getStatusText() const { return statusLabel.getText(); }
    PasswordInputOverlay* getPasswordOverlay() const noexcept { return passwordOverlay.get(); }
    ConnectingOverlay* getConnectingOverlay() const noexcept { return connectingOverlay.get(); }
    juce::ListBox& getNetworkList() noexcept { return networkList; }
    juce::TextButton& getConnectButton() noexcept { return connectButton; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }

    //==============================================================================
    void timerCallback() override;
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;
    void buttonClicked (juce::Button* button) override;
    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    struct ConnectResult
    {
        bool success = false;
        juce::String text;
    };

    bool hasChosenNetwork() const noexcept;
    void updateConnectButton();
    void setStatus (const juce::String& text);
    ConnectResult runConnectCommands (const juce::String& networkName, const juce::String& password);
    void handleConnectionResult (int attempt, bool success, const juce::String& text);
    bool pauseUnlessCancelled (int milliseconds);
    void endConnectThread();

    const Timing timing;
    std::vector<NetworkInfo> networks;
    int selectedIndex = -1;
    juce::String selectedSsid;

    // The message thread sets and clears these; the connect thread reads them before
    // each step, and the process runner ends the running tool once cancel is set.
    std::atomic<bool> isConnecting { false };
    std::atomic<bool> cancelRequested { false };
    juce::WaitableEvent cancelSignal { true };
    int attemptNumber = 0;

    std::unique_ptr<ConnectingOverlay> connectingOverlay;
    std::unique_ptr<PasswordInputOverlay> passwordOverlay;
    std::thread connectThread;

    std::function<void()> onClose;
    juce::ListBox networkList { "WiFiListBox", this };
    juce::Label statusLabel;
    juce::TextButton connectButton, closeButton;
    juce::Label titleLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvoWiFiSelector)
};

} // namespace orvojuce
