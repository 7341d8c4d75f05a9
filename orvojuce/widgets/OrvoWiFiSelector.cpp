#include "orvojuce/widgets/OrvoWiFiSelector.h"

#include "orvojuce/net/ProcessRunner.h"
#include "orvojuce/widgets/WiFiCommands.h"

namespace orvojuce
{

namespace
{
    const juce::Colour panelColour { 0xff323e44 };
    const juce::Colour selectedRowColour { 0xccadd8e6 };
    const juce::Colour evenRowColour { 0xff404040 };
    const juce::Colour oddRowColour { 0xff383838 };
    const juce::Colour connectedNameColour { 0xff90ee90 };
    const juce::Colour securedMarkColour { 0xffffa500 };

    constexpr int panelWidth = 568;
    constexpr int panelHeight = 320;
    constexpr int rowHeight = 24;

    /** Runs one tool with its standard output and error read together. */
    ProcessResult runTool (const juce::StringArray& arguments, int limitMs,
                           const std::atomic<bool>* cancel = nullptr, juce::MemoryBlock input = {})
    {
        ProcessRequest request;
        request.arguments = arguments;
        request.timeoutMs = limitMs;
        request.cancel = cancel;
        request.input = std::move (input);
        request.mergeErrorIntoOutput = true;
        return ProcessRunner::run (request);
    }

    void setUpPanelLabel (juce::Label& label)
    {
        label.setFont (juce::Font (15.0f));
        label.setJustificationType (juce::Justification::centredLeft);
        label.setEditable (false, false, false);
    }
}

OrvoWiFiSelector::OrvoWiFiSelector (std::function<void()> closeCallback, Timing waits)
    : timing (waits), onClose (std::move (closeCallback))
{
    networkList.setRowHeight (rowHeight);
    networkList.setMultipleSelectionEnabled (false);
    connectButton.setButtonText (juce::translate ("Connect"));
    closeButton.setButtonText (juce::translate ("X"));
    titleLabel.setText (juce::translate ("Wi-Fi Connection"), juce::dontSendNotification);
    setUpPanelLabel (statusLabel);
    setUpPanelLabel (titleLabel);
    connectButton.addListener (this);
    closeButton.addListener (this);

    for (auto* child : std::initializer_list<juce::Component*> { &networkList, &statusLabel, &connectButton,
                                                                 &closeButton, &titleLabel })
        addAndMakeVisible (child);

    closeButton.setVisible (onClose != nullptr);
    updateConnectButton();
    setSize (panelWidth, panelHeight);
    startTimer (timing.scanPeriodMs);
    scanNetworks();
}

OrvoWiFiSelector::~OrvoWiFiSelector()
{
    stopTimer();
    endConnectThread();
    passwordOverlay.reset();
    connectingOverlay.reset();
}

//==============================================================================
void OrvoWiFiSelector::scanNetworks()
{
    setStatus ("Scanning networks...");

    // The rescan's output and exit code tell nothing the list does not.
    if (! runTool (wifiCommands::rescan(), timing.rescanLimitMs).started)
    {
        setStatus ("Failed to rescan WiFi");
        return;
    }

    const auto listed = runTool (wifiCommands::list(), timing.listLimitMs);

    // A list cut off by the time limit may end inside a line: keep the last one.
    if (! listed.started || listed.timedOut)
    {
        setStatus ("Failed to list WiFi networks");
        return;
    }

    const auto output = listed.output.trim();

    if (output.isEmpty())
    {
        setStatus ("No networks found");
        return;
    }

    if (hasChosenNetwork())
        selectedSsid = networks[(size_t) selectedIndex].ssid;

    networks = parseWiFiNetworkList (output);
    selectedIndex = -1;
    sortWiFiNetworks (networks);

    if (selectedSsid.isNotEmpty())
    {
        for (size_t i = 0; i < networks.size(); ++i)
        {
            if (networks[i].ssid == selectedSsid)
            {
                selectedIndex = (int) i;
                break;
            }
        }
    }

    networkList.updateContent();

    // The list keeps its highlighted row number across a refresh; the chosen network
    // may have moved or gone, and the highlight must show the row Connect will use.
    if (selectedIndex >= 0)
        networkList.selectRow (selectedIndex);
    else
        networkList.deselectAllRows();

    networkList.repaint();
    setStatus (juce::String ((int) networks.size()) + " networks found");
    updateConnectButton();
}

void OrvoWiFiSelector::timerCallback()
{
    if (! isConnecting)
        scanNetworks();
}

int OrvoWiFiSelector::getNumRows()
{
    return (int) networks.size();
}

void OrvoWiFiSelector::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    g.fillAll (rowIsSelected ? selectedRowColour : (row % 2 == 0 ? evenRowColour : oddRowColour));

    if (row < 0 || row >= (int) networks.size())
        return;

    const auto& network = networks[(size_t) row];
    g.setColour (network.isConnected ? connectedNameColour : juce::Colours::white);
    g.setFont (juce::Font (12.0f));
    g.drawText (network.isConnected ? network.ssid + " (Connected)" : network.ssid,
                8, 0, width - 80, height, juce::Justification::centredLeft, true);

    if (network.isSecured)
    {
        g.setColour (securedMarkColour);
        g.setFont (juce::Font (10.0f));
        g.drawText ("P", width - 70, 0, 15, height, juce::Justification::centred, false);
    }

    const int c = height / 2;
    const int level = signalBarCount (network.signalStrength);
    const juce::Rectangle<int> bars[] = { { width - 55, c + 1, 2, 4 },
                                          { width - 50, c - 2, 2, 7 },
                                          { width - 45, c - 5, 2, 10 } };

    for (int bar = 0; bar < 3; ++bar)
    {
        g.setColour (level > bar ? juce::Colours::white : juce::Colours::black);
        g.fillRect (bars[bar]);
    }
}

void OrvoWiFiSelector::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (row < 0 || row >= (int) networks.size() || isConnecting)
        return;

    selectedIndex = row;
    selectedSsid = networks[(size_t) row].ssid;
    updateConnectButton();
    networkList.repaint();
}

void OrvoWiFiSelector::buttonClicked (juce::Button* button)
{
    if (button == &connectButton)
    {
        if (! hasChosenNetwork() || isConnecting)
            return;

        const auto network = networks[(size_t) selectedIndex];

        if (network.isSecured)
            showPasswordOverlay (network);
        else
            connectToNetwork (network, {});
    }
    else if (button == &closeButton && onClose)
    {
        // The owner usually deletes this panel from here.
        auto callback = onClose;
        callback();
    }
}

void OrvoWiFiSelector::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int x = w / 2 - (w - 32) / 2;

    networkList.setBounds (x, 40, w - 32, h - 120);
    statusLabel.setBounds (x, h - 32, w - 32, 24);
    connectButton.setBounds (w / 2 - 76, h - 64, 152, 24);
    closeButton.setBounds (w - 40, 8, 24, 24);
    titleLabel.setBounds (24, 8, w - 74, 24);

    if (connectingOverlay != nullptr)
        connectingOverlay->setBounds (0, 0, w, h);
}

void OrvoWiFiSelector::paint (juce::Graphics& g)
{
    g.fillAll (panelColour);
}

//==============================================================================
void OrvoWiFiSelector::showPasswordOverlay (const NetworkInfo& network)
{
    if (passwordOverlay == nullptr)
    {
        passwordOverlay = std::make_unique<PasswordInputOverlay> (*this);
        addAndMakeVisible (*passwordOverlay);
        passwordOverlay->setBounds (getLocalBounds());
    }

    passwordOverlay->setSsid (network.ssid);
    passwordOverlay->focusPasswordField();
}

void OrvoWiFiSelector::hidePasswordOverlay()
{
    passwordOverlay.reset();
}

void OrvoWiFiSelector::connectWithPassword (const juce::String& password)
{
    if (! hasChosenNetwork())
        return;

    const auto network = networks[(size_t) selectedIndex];
    passwordOverlay.reset();
    connectToNetwork (network, password);
}

void OrvoWiFiSelector::connectToNetwork (const NetworkInfo& network, const juce::String& password)
{
    // A cancelled attempt may still be winding down; it starts nothing more and its
    // pauses and running tool end at once, so this wait is short.
    if (connectThread.joinable())
        connectThread.join();

    isConnecting = true;
    cancelRequested = false;
    cancelSignal.reset();
    updateConnectButton();
    showConnectingOverlay();

    const int attempt = ++attemptNumber;
    const SafePointer<OrvoWiFiSelector> self (this);

    connectThread = std::thread ([this, self, attempt, name = network.ssid, password] {
        const auto result = runConnectCommands (name, password);

        if (isConnecting)
            juce::MessageManager::callAsync ([self, attempt, result] {
                if (auto* selector = self.getComponent())
                    selector->handleConnectionResult (attempt, result.success, result.text);
            });
    });
}

OrvoWiFiSelector::ConnectResult OrvoWiFiSelector::runConnectCommands (const juce::String& name,
                                                                     const juce::String& password)
{
    if (! isConnecting)
        return {};

    // Whether it starts or not, the old connection's fate does not change the attempt.
    runTool (wifiCommands::takeDownPreconfigured(), timing.takeDownLimitMs, &cancelRequested);

    if (! pauseUnlessCancelled (timing.settleMs))
        return {};

    const bool withPassword = password.isNotEmpty();
    const auto connected = runTool (wifiCommands::connect (name, withPassword), timing.connectLimitMs,
                                    &cancelRequested,
                                    withPassword ? wifiCommands::passwordInput (password) : juce::MemoryBlock());

    if (! isConnecting || connected.cancelled)
        return {};

    if (! connected.started)
        return { false, "Failed to start connection process" };

    if (connected.timedOut)
        return { false, "Connection timeout" };

    if (connected.exitCode != 0)
        return { false, wifiCommands::describeConnectFailure (connected.output.trim(), name) };

    if (! pauseUnlessCancelled (timing.settleMs))
        return {};

    runTool (wifiCommands::showActive(), timing.showActiveLimitMs, &cancelRequested);
    return { true, "Successfully connected to: " + name };
}

bool OrvoWiFiSelector::pauseUnlessCancelled (int milliseconds)
{
    if (! isConnecting)
        return false;

    cancelSignal.wait (milliseconds);
    return isConnecting;
}

void OrvoWiFiSelector::handleConnectionResult (int attempt, bool success, const juce::String& text)
{
    // A result posted just before a cancel, or by an earlier attempt, is not this one's.
    if (attempt != attemptNumber || ! isConnecting)
        return;

    isConnecting = false;

    if (success)
    {
        hideConnectingOverlay();
        setStatus (text);
        scanNetworks();
    }
    else
    {
        setStatus (text);

        if (connectingOverlay != nullptr)
            connectingOverlay->showFailure();
    }

    updateConnectButton();
}

void OrvoWiFiSelector::cancelConnection()
{
    isConnecting = false;
    cancelRequested = true;
    cancelSignal.signal();
    hideConnectingOverlay();
    updateConnectButton();
    setStatus ("Connection cancelled");
}

void OrvoWiFiSelector::endConnectThread()
{
    isConnecting = false;
    cancelRequested = true;
    cancelSignal.signal();

    if (connectThread.joinable())
        connectThread.join();
}

void OrvoWiFiSelector::showConnectingOverlay()
{
    if (connectingOverlay == nullptr)
    {
        connectingOverlay = std::make_unique<ConnectingOverlay> (*this);
        addAndMakeVisible (*connectingOverlay);
    }

    connectingOverlay->setBounds (getLocalBounds());

    if (hasChosenNetwork())
        connectingOverlay->startConnecting (networks[(size_t) selectedIndex].ssid);
}

void OrvoWiFiSelector::hideConnectingOverlay()
{
    connectingOverlay.reset();
}

//==============================================================================
bool OrvoWiFiSelector::hasChosenNetwork() const noexcept
{
    return selectedIndex >= 0 && selectedIndex < (int) networks.size();
}

void OrvoWiFiSelector::updateConnectButton()
{
    connectButton.setEnabled (hasChosenNetwork() && ! isConnecting);
}

void OrvoWiFiSelector::setStatus (const juce::String& text)
{
    statusLabel.setText (text, juce::dontSendNotification);
}

} // namespace orvojuce
