#include "orvojuce/widgets/OrvoWiFiSelector.h"
#include "tests/support/gui/GuiHarness.h"
#include "tests/support/wifi/FakeWiFiTool.h"
#include "WidgetTestWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using orvojuce::ConnectingOverlay;
using orvojuce::OrvoWiFiSelector;
using orvojuce::PasswordInputOverlay;
using velt::test::pumpFor;
using velt::test::pumpUntil;

namespace
{

const auto* const guiEnvironment = ::testing::AddGlobalTestEnvironment (new velt::test::GuiTestEnvironment);

const juce::String fixtureList = "beta:50:--:no\n"
                                 "Home:80:WPA2:yes\n"
                                 "Alpha:95:--:no\n"
                                 ":70:WPA2:no\n"
                                 "My\\:Cafe \"5G\":20:WPA1 WPA2:no\n";

juce::StringArray privileged (const juce::StringArray& words)
{
    juce::StringArray arguments { "-n", "nmcli" };
    arguments.addArray (words);
    return arguments;
}

const juce::StringArray rescanCall = privileged ({ "device", "wifi", "rescan" });
const juce::StringArray listCall = privileged ({ "-t", "-f", "SSID,SIGNAL,SECURITY,ACTIVE", "device", "wifi", "list" });
const juce::StringArray downCall = privileged ({ "connection", "down", "preconfigured" });
const juce::StringArray activeCall = privileged ({ "connection", "show", "--active" });

/** Waits short enough for the suite and never scans by the timer on its own. */
OrvoWiFiSelector::Timing testTiming()
{
    OrvoWiFiSelector::Timing timing;
    timing.scanPeriodMs = 3600 * 1000;
    timing.settleMs = 10;
    return timing;
}

class WiFiSelectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tool.answer ("list", fixtureList);
    }

    void TearDown() override
    {
        selector.reset();
    }

    OrvoWiFiSelector& open (OrvoWiFiSelector::Timing timing = testTiming(), std::function<void()> onClose = {})
    {
        selector = std::make_unique<OrvoWiFiSelector> (std::move (onClose), timing);
        window.addAndMakeVisible (*selector);
        return *selector;
    }

    std::vector<juce::String> names() const
    {
        std::vector<juce::String> result;
        for (const auto& n : selector->getNetworks())
            result.push_back (n.ssid);
        return result;
    }

    void choose (const juce::String& name)
    {
        const auto& networks = selector->getNetworks();
        for (size_t i = 0; i < networks.size(); ++i)
            if (networks[i].ssid == name)
            {
                auto& list = selector->getNetworkList();
                const auto row = list.getRowPosition ((int) i, false);
                window.click (window.getLocalPoint (&list, row.getCentre()));
                return;
            }
        FAIL() << "no network " << name;
    }

    void clickConnect() { window.click (window.centreOf (selector->getConnectButton())); }

    bool waitUntilIdle() { return pumpUntil ([this] { return ! selector->isConnectingNow(); }); }

    velt::test::FakeWiFiTool tool;
    velt::test::WidgetTestWindow window { juce::Colours::black, 600, 360 };
    std::unique_ptr<OrvoWiFiSelector> selector;
};

TEST_F (WiFiSelectorTest, PanelLayoutAndFirstScan)
{
    auto& s = open();

    EXPECT_EQ (s.getBounds(), juce::Rectangle<int> (0, 0, 568, 320));
    EXPECT_EQ (s.getNetworkList().getBounds(), juce::Rectangle<int> (16, 40, 536, 200));
    EXPECT_EQ (s.getNetworkList().getName(), "WiFiListBox");
    EXPECT_EQ (s.getNetworkList().getRowHeight(), 24);
    EXPECT_EQ (s.getConnectButton().getBounds(), juce::Rectangle<int> (208, 256, 152, 24));
    EXPECT_EQ (s.getConnectButton().getButtonText(), "Connect");
    EXPECT_EQ (s.getCloseButton().getBounds(), juce::Rectangle<int> (528, 8, 24, 24));
    EXPECT_FALSE (s.getCloseButton().isVisible()) << "no onClose, no X";

    std::vector<juce::Component*> labels;
    for (auto* child : s.getChildren())
        if (dynamic_cast<juce::Label*> (child) != nullptr)
            labels.push_back (child);
    ASSERT_EQ (labels.size(), 2u);
    EXPECT_EQ (labels[0]->getBounds(), juce::Rectangle<int> (16, 288, 536, 24));
    EXPECT_EQ (labels[1]->getBounds(), juce::Rectangle<int> (24, 8, 494, 24));
    EXPECT_EQ (dynamic_cast<juce::Label*> (labels[1])->getText(), "Wi-Fi Connection");

    EXPECT_EQ (tool.calls(), (std::vector<juce::StringArray> { rescanCall, listCall }));
    EXPECT_EQ (names(), (std::vector<juce::String> { "Home", "Alpha", "beta", "My:Cafe \"5G\"" }));
    EXPECT_EQ (s.getStatusText(), "4 networks found");
    EXPECT_EQ (s.getSelectedIndex(), -1);
    EXPECT_FALSE (s.getConnectButton().isEnabled());
}

TEST_F (WiFiSelectorTest, SelectionFollowsTheNetworkByNameAcrossRescans)
{
    auto& s = open();
    choose ("beta");
    EXPECT_EQ (s.getSelectedIndex(), 2);
    EXPECT_TRUE (s.getConnectButton().isEnabled());

    struct Step { const char* list; int selected; const char* status; int highlighted; };
    const std::vector<Step> steps = {
        { "beta:50:--:no\nAa:10:--:no\nHome:80:WPA2:yes\n", 2, "3 networks found", 2 },
        { "beta:50:--:no\n", 0, "1 networks found", 0 },
        { "", 0, "No networks found", 0 },                         // rows stay as they were
        { "Zed:50:--:no\nAlpha:10:--:no\n", -1, "2 networks found", -1 },
        { "beta:50:--:no\nZed:50:--:no\n", 0, "2 networks found", 0 },   // chosen again when back
        { "BETA:50:--:no\n", -1, "1 networks found", -1 },         // names compare exactly
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.list);
        tool.answer ("list", step.list);
        s.timerCallback();
        EXPECT_EQ (s.getSelectedIndex(), step.selected);
        EXPECT_EQ (s.getStatusText(), step.status);
        EXPECT_EQ (s.getConnectButton().isEnabled(), step.selected >= 0);
        EXPECT_EQ (s.getNetworkList().getSelectedRow(), step.highlighted);
    }
}

TEST_F (WiFiSelectorTest, ScanFailuresLeaveTheListAsItWas)
{
    auto& s = open();
    const auto before = names();

    tool.failToStartAfterRescan();
    s.scanNetworks();
    EXPECT_EQ (s.getStatusText(), "Failed to list WiFi networks");
    EXPECT_EQ (names(), before);

    tool.removeSudo();
    s.scanNetworks();
    EXPECT_EQ (s.getStatusText(), "Failed to rescan WiFi");
    EXPECT_EQ (names(), before);
}

TEST_F (WiFiSelectorTest, ScanCommandsPastTheirLimitsAreEndedWithTheirGroups)
{
    auto timing = testTiming();
    timing.rescanLimitMs = 200;
    timing.listLimitMs = 200;

    tool.hang ("rescan");
    auto& s = open (timing);
    EXPECT_TRUE (tool.hangingGroupEnded ("rescan"));
    EXPECT_EQ (s.getStatusText(), "4 networks found") << "the list follows a rescan past its limit";

    tool.hang ("list");
    s.scanNetworks();
    EXPECT_TRUE (tool.hangingGroupEnded ("list"));
    EXPECT_EQ (s.getStatusText(), "Failed to list WiFi networks");
    EXPECT_EQ (s.getNetworks().size(), 4u);
}

TEST_F (WiFiSelectorTest, RowsShowNameMarkAndBars)
{
    tool.answer ("list", "Home:80:WPA2:yes\nCafe:95:--:no\nLab:x:WPA2:no\nEdge:33:--:no\n");
    auto& s = open();
    ASSERT_EQ (names(), (std::vector<juce::String> { "Home", "Cafe", "Edge", "Lab" }));
    choose ("Edge");
    pumpFor (20);

    auto& list = s.getNetworkList();
    const auto image = list.createComponentSnapshot (list.getLocalBounds());
    const int w = list.getVisibleRowWidth();

    // Text is antialiased: its pixels count when they come close to the colour.
    const auto countColour = [&image] (juce::Rectangle<int> area, juce::Colour colour, int tolerance = 0) {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                n += std::abs (p.getRed() - colour.getRed()) <= tolerance
                     && std::abs (p.getGreen() - colour.getGreen()) <= tolerance
                     && std::abs (p.getBlue() - colour.getBlue()) <= tolerance ? 1 : 0;
            }
        return n;
    };

    // bars lit per row: Home 80 -> 2, Cafe 95 -> 3, Edge 33 -> 1, Lab 0 -> none
    const std::vector<std::pair<bool, int>> rows = { { true, 2 }, { false, 3 }, { false, 1 }, { true, 0 } };

    for (int row = 0; row < 4; ++row)
    {
        SCOPED_TRACE (row);
        const int top = row * 24;
        const juce::Colour background = row == 2 ? image.getPixelAt (w - 10, top + 2)
                                                 : juce::Colour (row % 2 == 0 ? 0xff404040 : 0xff383838);
        EXPECT_EQ (image.getPixelAt (w - 10, top + 2), background);
        const juce::Rectangle<int> bars[] = { { w - 55, top + 13, 2, 4 }, { w - 50, top + 10, 2, 7 }, { w - 45, top + 7, 2, 10 } };

        for (int bar = 0; bar < 3; ++bar)
        {
            const auto colour = bar < rows[(size_t) row].second ? juce::Colours::white : juce::Colours::black;
            EXPECT_EQ (countColour (bars[bar], colour), bars[bar].getWidth() * bars[bar].getHeight()) << "bar " << bar;
        }

        const bool hasMark = countColour ({ w - 70, top, 15, 24 }, juce::Colour (0xffffa500), 40) > 0;
        EXPECT_EQ (hasMark, rows[(size_t) row].first);
    }

    EXPECT_GT (countColour ({ 8, 0, w - 80, 24 }, juce::Colour (0xff90ee90)), 0) << "connected name in light green";
    EXPECT_EQ (countColour ({ 8, 24, w - 80, 24 }, juce::Colour (0xff90ee90), 30), 0);
    const auto selected = image.getPixelAt (w - 10, 2 * 24 + 2);
    EXPECT_GT (selected.getBlue(), selected.getRed()) << "the chosen row is light blue";
    EXPECT_GT (selected.getBrightness(), 0.6f);
}

TEST_F (WiFiSelectorTest, OpenNetworkConnectsWithoutPasswordAndRescansAfterSuccess)
{
    auto& s = open();
    choose ("Alpha");
    tool.clearCalls();

    clickConnect();
    EXPECT_EQ (s.getPasswordOverlay(), nullptr);
    EXPECT_TRUE (s.isConnectingNow());
    EXPECT_FALSE (s.getConnectButton().isEnabled());
    ASSERT_NE (s.getConnectingOverlay(), nullptr);
    EXPECT_EQ (s.getConnectingOverlay()->getBounds(), s.getLocalBounds());
    EXPECT_EQ (s.getConnectingOverlay()->getMessage(), "Connecting to: Alpha");

    s.timerCallback(); // no scans while connecting
    ASSERT_TRUE (waitUntilIdle());

    EXPECT_EQ (tool.calls(), (std::vector<juce::StringArray> {
                                 downCall, privileged ({ "device", "wifi", "connect", "Alpha" }), activeCall,
                                 rescanCall, listCall }));
    bool read = true;
    tool.passwordRead (1, read);
    EXPECT_FALSE (read) << "nothing on standard input for an open network";
    EXPECT_EQ (s.getConnectingOverlay(), nullptr);
    EXPECT_EQ (s.getStatusText(), "4 networks found") << "the rescan's status replaces the success text";
    EXPECT_EQ (s.getSelectedIndex(), 1);
    EXPECT_TRUE (s.getConnectButton().isEnabled());
}

struct PasswordCase
{
    const char* network;
    const char* password;
    juce::StringArray connectArguments;
    bool passwordOnInput;
};

TEST_F (WiFiSelectorTest, SecuredNetworksAskForThePasswordWhichReachesTheToolWhole)
{
    const std::vector<PasswordCase> cases = {
        { "Home", "s3cret", privileged ({ "--ask", "device", "wifi", "connect", "Home" }), true },
        { "My:Cafe \"5G\"", " two words 'and' \"quotes\" $(rm -rf x) ; ",
          privileged ({ "--ask", "device", "wifi", "connect", "My:Cafe \"5G\"" }), true },
        { "Home", "", privileged ({ "device", "wifi", "connect", "Home" }), false },
    };

    auto& s = open();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.network + juce::String (" / ") + c.password);
        choose (c.network);
        tool.clearCalls();
        clickConnect();

        auto* overlay = s.getPasswordOverlay();
        ASSERT_NE (overlay, nullptr);
        EXPECT_FALSE (s.isConnectingNow());
        EXPECT_EQ (overlay->getBounds(), s.getLocalBounds());
        EXPECT_EQ (overlay->getSsidLabel().getText(), "SSID: " + juce::String (c.network));
        EXPECT_TRUE (overlay->getPasswordEditor().hasKeyboardFocus (false));
        EXPECT_EQ (overlay->getPasswordEditor().getName(), "passwordInput");
        EXPECT_NE (overlay->getPasswordEditor().getPasswordCharacter(), 0);

        overlay->getPasswordEditor().setText (c.password);
        window.click (window.getLocalPoint (&overlay->getConnectButton(),
                                            overlay->getConnectButton().getLocalBounds().getCentre()));
        EXPECT_EQ (s.getPasswordOverlay(), nullptr);
        ASSERT_TRUE (waitUntilIdle());

        const auto calls = tool.calls();
        ASSERT_GE (calls.size(), 2u);
        EXPECT_EQ (calls[1], c.connectArguments);
        bool read = false;
        const auto password = tool.passwordRead (1, read);
        EXPECT_EQ (read, c.passwordOnInput);
        EXPECT_EQ (password, c.password);

        for (const auto& call : calls)
            EXPECT_FALSE (call.contains (c.password) && juce::String (c.password).isNotEmpty())
                << "the password never stands on a command line";
    }
}

TEST_F (WiFiSelectorTest, PasswordOverlayCancelAndAVanishedNetwork)
{
    auto& s = open();
    choose ("Home");
    clickConnect();
    ASSERT_NE (s.getPasswordOverlay(), nullptr);

    window.click (window.getLocalPoint (&s.getPasswordOverlay()->getCancelButton(),
                                        s.getPasswordOverlay()->getCancelButton().getLocalBounds().getCentre()));
    EXPECT_EQ (s.getPasswordOverlay(), nullptr);
    EXPECT_FALSE (s.isConnectingNow());

    clickConnect();
    tool.answer ("list", "Other:10:WPA2:no\n");
    s.timerCallback(); // rescans go on under the overlay; the chosen network vanishes
    tool.clearCalls();

    s.connectWithPassword ("pw");
    EXPECT_NE (s.getPasswordOverlay(), nullptr) << "nothing to connect to: the overlay stays";
    EXPECT_FALSE (s.isConnectingNow());
    EXPECT_TRUE (tool.calls().empty());
}

struct OutcomeCase
{
    const char* name;
    juce::String output;
    int exitCode;
    juce::String errorOutput;
    juce::String status;
};

TEST_F (WiFiSelectorTest, FailuresShowTheirTextUntilOk)
{
    const juce::String longMessage = "Error: the daemon said something nobody expected at all, at length.";
    const std::vector<OutcomeCase> cases = {
        { "wrong password", "Error: Connection activation failed: 802.1X supplicant failed", 4, {},
          "Authentication failed - incorrect password" },
        { "first rule wins", "supplicant failed; also No network with SSID", 10, {}, "Authentication failed - incorrect password" },
        { "not found", "Error: No network with SSID 'Alpha' found.", 10, {}, "Network not found: Alpha" },
        { "activation", "Error: Connection activation failed: (7) Secrets were required.", 4, {}, "Connection activation failed" },
        { "long message", longMessage, 1, {}, "Connection failed: " + longMessage.substring (0, 50) },
        { "standard error counts", {}, 4, "Error: No network with SSID 'Alpha' found.", "Network not found: Alpha" },
        { "output trimmed", "\n   Oops  \n", 3, {}, "Connection failed: Oops" },
    };

    auto& s = open();
    choose ("Alpha");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::File (std::getenv ("FAKE_WIFI_DIR")).getChildFile ("connect.err").deleteFile();
        tool.answer ("connect", c.output, c.exitCode, c.errorOutput);
        clickConnect();
        ASSERT_TRUE (waitUntilIdle());

        EXPECT_EQ (s.getStatusText(), c.status);
        auto* overlay = s.getConnectingOverlay();
        ASSERT_NE (overlay, nullptr);
        EXPECT_TRUE (overlay->hasFailed());
        EXPECT_EQ (overlay->getMessage(), "Connection Failed");
        EXPECT_EQ (overlay->getActionButton().getButtonText(), "OK");
        EXPECT_TRUE (s.getConnectButton().isEnabled());

        window.click (window.getLocalPoint (&overlay->getActionButton(), overlay->getActionButton().getLocalBounds().getCentre()));
        EXPECT_EQ (s.getConnectingOverlay(), nullptr);
        EXPECT_EQ (s.getStatusText(), c.status) << "no rescan after a failure";
    }
}

TEST_F (WiFiSelectorTest, ConnectFailsToStartWithoutTheTool)
{
    auto& s = open();
    choose ("Alpha");
    tool.removeSudo();

    clickConnect();
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (s.getStatusText(), "Failed to start connection process");
    ASSERT_NE (s.getConnectingOverlay(), nullptr);
    EXPECT_TRUE (s.getConnectingOverlay()->hasFailed());
}

TEST_F (WiFiSelectorTest, AConnectPastItsLimitIsEndedWithItsWholeGroup)
{
    auto timing = testTiming();
    timing.connectLimitMs = 300;
    auto& s = open (timing);
    choose ("Alpha");
    tool.hang ("connect");

    clickConnect();
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (s.getStatusText(), "Connection timeout");
    EXPECT_TRUE (tool.hangingGroupEnded ("connect"));
    EXPECT_TRUE (s.getConnectingOverlay()->hasFailed());
}

TEST_F (WiFiSelectorTest, CancelEndsTheAttemptAtEveryStep)
{
    enum class When { duringPause, duringConnect };

    for (auto when : { When::duringPause, When::duringConnect })
    {
        SCOPED_TRACE (when == When::duringPause ? "pause" : "connect");
        auto timing = testTiming();
        timing.settleMs = when == When::duringPause ? 600000 : 10;
        auto& s = open (timing);
        choose ("Alpha");
        tool.hang ("connect");
        tool.clearCalls();

        clickConnect();

        if (when == When::duringConnect)
            ASSERT_TRUE (pumpUntil ([this] { return tool.isHanging ("connect"); }));
        else
            ASSERT_TRUE (pumpUntil ([this] { return tool.calls().size() >= 1; }));

        auto* overlay = s.getConnectingOverlay();
        ASSERT_NE (overlay, nullptr);
        EXPECT_EQ (overlay->getActionButton().getButtonText(), "Cancel");
        window.click (window.getLocalPoint (&overlay->getActionButton(), overlay->getActionButton().getLocalBounds().getCentre()));

        EXPECT_FALSE (s.isConnectingNow());
        EXPECT_EQ (s.getConnectingOverlay(), nullptr);
        EXPECT_EQ (s.getStatusText(), "Connection cancelled");
        EXPECT_TRUE (s.getConnectButton().isEnabled());

        if (when == When::duringConnect)
        {
            EXPECT_TRUE (pumpUntil ([this] { return tool.hangingGroupEnded ("connect"); }));
        }

        pumpFor (300);
        EXPECT_EQ (s.getStatusText(), "Connection cancelled") << "no result arrives";
        EXPECT_EQ (tool.calls().size(), when == When::duringPause ? 1u : 2u) << "nothing more starts";

        // A new attempt waits for the cancelled one's thread and then runs normally.
        juce::File (std::getenv ("FAKE_WIFI_DIR")).getChildFile ("connect.hang").deleteFile();
        auto quick = testTiming();
        selector.reset();
        auto& again = open (quick);
        choose ("Alpha");
        clickConnect();
        ASSERT_TRUE (waitUntilIdle());
        EXPECT_EQ (again.getStatusText(), "4 networks found");
        selector.reset();
    }
}

TEST_F (WiFiSelectorTest, ClosingWhileConnectingEndsTheToolAndWaitsForTheThread)
{
    open();
    choose ("Alpha");
    tool.hang ("connect");
    clickConnect();
    ASSERT_TRUE (pumpUntil ([this] { return tool.isHanging ("connect"); }));

    selector.reset();
    EXPECT_TRUE (tool.hangingCommandEnded ("connect")) << "ended and reaped before the destructor returned";
    EXPECT_TRUE (tool.hangingGroupEnded ("connect"));
    pumpFor (100); // a result posted by the ended attempt finds nothing
}

TEST_F (WiFiSelectorTest, CloseButtonCallsOnClose)
{
    int closes = 0;
    auto& s = open (testTiming(), [&] { ++closes; selector.reset(); });
    EXPECT_TRUE (s.getCloseButton().isVisible());
    EXPECT_EQ (s.getCloseButton().getButtonText(), "X");

    window.click (window.centreOf (s.getCloseButton()));
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (selector, nullptr);
}

TEST_F (WiFiSelectorTest, OverlayLayoutAndSpinner)
{
    auto& s = open();
    choose ("Home");
    clickConnect();
    auto* password = s.getPasswordOverlay();
    ASSERT_NE (password, nullptr);

    std::vector<juce::Rectangle<int>> bounds;
    for (auto* child : password->getChildren())
        bounds.push_back (child->getBounds());
    EXPECT_EQ (bounds, (std::vector<juce::Rectangle<int>> { { 16, 16, 536, 32 }, { 16, 56, 536, 24 }, { 16, 88, 536, 24 },
                                                           { 16, 120, 536, 24 }, { 292, 160, 128, 24 }, { 148, 160, 128, 24 } }));
    s.hidePasswordOverlay();

    ConnectingOverlay overlay (s);
    overlay.setSize (568, 320);
    EXPECT_EQ (overlay.getMessage(), "Connecting...");
    EXPECT_EQ (overlay.getActionButton().getBounds(), juce::Rectangle<int> (220, 160, 128, 24));
    EXPECT_EQ (overlay.getChildComponent (0)->getBounds(), juce::Rectangle<int> (16, 16, 536, 32));

    overlay.timerCallback();
    EXPECT_EQ (overlay.getMessage(), "Connecting... /");

    overlay.startConnecting ("Home");
    EXPECT_EQ (overlay.getMessage(), "Connecting to: Home");
    std::vector<juce::String> frames;
    for (int i = 0; i < 5; ++i)
    {
        overlay.timerCallback();
        frames.push_back (overlay.getMessage());
    }
    EXPECT_EQ (frames, (std::vector<juce::String> { "Connecting to: Home -", "Connecting to: Home \\",
                                                    "Connecting to: Home |", "Connecting to: Home /",
                                                    "Connecting to: Home -" }));

    overlay.showFailure();
    overlay.timerCallback();
    EXPECT_EQ (overlay.getMessage(), "Connection Failed");
    EXPECT_EQ (overlay.getActionButton().getButtonText(), "OK");
}

TEST_F (WiFiSelectorTest, PicturesOfThePanelAndItsOverlays)
{
    auto& s = open();
    choose ("Alpha");
    pumpFor (20);
    const auto panel = velt::test::Snapshot::of (s);
    panel.save ("selector");
    EXPECT_EQ (panel.at (4, 4), juce::Colour (0xff323e44));

    choose ("Home");
    clickConnect();
    s.getPasswordOverlay()->getPasswordEditor().setText ("hunter2");
    velt::test::Snapshot::of (s).save ("password-overlay");
    s.hidePasswordOverlay();

    choose ("Alpha");
    tool.hang ("connect");
    clickConnect();
    s.getConnectingOverlay()->timerCallback();
    velt::test::Snapshot::of (s).save ("connecting-overlay");
    s.cancelConnection();

    juce::File (std::getenv ("FAKE_WIFI_DIR")).getChildFile ("connect.hang").deleteFile();
    tool.answer ("connect", "Error: No network with SSID 'Alpha' found.", 10);
    clickConnect();
    ASSERT_TRUE (waitUntilIdle());
    const auto failed = velt::test::Snapshot::of (s);
    failed.save ("connection-failed");
    EXPECT_NE (failed.at (4, 4), juce::Colour (0xff323e44)) << "dimmed";
}

} // namespace
