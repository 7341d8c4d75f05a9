#include "orvojuce/widgets/WiFiCommands.h"
#include "orvojuce/widgets/WiFiNetworkList.h"

#include <gtest/gtest.h>

#include <vector>

using orvojuce::WiFiNetworkInfo;

namespace
{

struct ParseCase
{
    const char* line;
    bool kept;
    const char* ssid;
    int signal;
    bool secured, connected;
};

TEST (WiFiNetworkListParse, EachLineGivesOneNetworkOrIsSkipped)
{
    const std::vector<ParseCase> cases = {
        { "Home:80:WPA2:yes", true, "Home", 80, true, true },
        { "Cafe:95:--:no", true, "Cafe", 95, false, false },
        { ":50:WPA2:no", false, "", 0, false, false },                  // hidden network
        { "Lab:strong:WPA1:no", true, "Lab", 0, true, false },          // SIGNAL not a number
        { "Three:1:WPA2", false, "", 0, false, false },                 // three fields
        { "Open::  :no", true, "Open", 0, true, false },                // blanks are a security text
        { "Blank:40::no", true, "Blank", 40, false, false },
        { "Case:40:WPA2:Yes", true, "Case", 40, true, false },          // ACTIVE is case-sensitive
        { "Extra:20:WPA2:no:more:fields", true, "Extra", 20, true, false },
        { "Percent:85%:WPA2:no", true, "Percent", 85, true, false },    // leading digits
        { "Minus:-5:WPA2:no", true, "Minus", 0, true, false },
        { "Huge:99999999999999:WPA2:no", true, "Huge", 2147483647, true, false },
        { "My\\:Net:70:WPA2:no", true, "My:Net", 70, true, false },     // escaped colon
        { "Back\\\\slash:60:WPA2 WPA3:no", true, "Back\\slash", 60, true, false },
        { "A\\:B\\:C:10:--:yes", true, "A:B:C", 10, false, true },
        { "My Home \"5G\":55:WPA2:no", true, "My Home \"5G\"", 55, true, false },
        { "Trail\\:99:WPA2:no", false, "", 0, false, false },           // the escape leaves 3 fields
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        const auto networks = orvojuce::parseWiFiNetworkList (c.line);
        ASSERT_EQ (networks.size(), c.kept ? 1u : 0u);

        if (c.kept)
        {
            EXPECT_EQ (networks[0].ssid, c.ssid);
            EXPECT_EQ (networks[0].signalStrength, c.signal);
            EXPECT_EQ (networks[0].isSecured, c.secured);
            EXPECT_EQ (networks[0].isConnected, c.connected);
        }
    }
}

TEST (WiFiNetworkListParse, LinesEndInLfCrLfOrCr)
{
    const auto networks = orvojuce::parseWiFiNetworkList ("A:1:--:no\nB:2:--:no\r\nC:3:--:no\rD:4:--:no\n\nE:5:--:no");
    std::vector<juce::String> names;
    for (const auto& n : networks)
        names.push_back (n.ssid);
    EXPECT_EQ (names, (std::vector<juce::String> { "A", "B", "C", "D", "E" }));
}

TEST (WiFiNetworkListSort, ConnectedFirstThenByNameIgnoringCase)
{
    std::vector<WiFiNetworkInfo> networks = {
        { "beta", 10, false, false }, { "Alpha", 10, false, false }, { "zeta", 10, true, false },
        { "alpine", 10, false, true }, { "Gamma", 10, true, true },
    };
    orvojuce::sortWiFiNetworks (networks);

    std::vector<juce::String> names;
    for (const auto& n : networks)
        names.push_back (n.ssid);
    EXPECT_EQ (names, (std::vector<juce::String> { "Gamma", "zeta", "Alpha", "alpine", "beta" }));
}

TEST (WiFiNetworkListBars, ThresholdsAt33And66And90)
{
    const std::vector<std::pair<int, int>> cases = {
        { 0, 0 }, { 32, 0 }, { 33, 1 }, { 65, 1 }, { 66, 2 }, { 89, 2 }, { 90, 3 }, { 100, 3 }, { -1, 0 },
    };

    for (const auto& [strength, bars] : cases)
        EXPECT_EQ (orvojuce::signalBarCount (strength), bars) << strength;
}

TEST (WiFiConnectFailure, TheFirstMatchingRuleNamesTheFailure)
{
    const juce::String longText = "Error: something unexpected happened while talking to the daemon, twice.";
    const std::vector<std::pair<juce::String, juce::String>> cases = {
        { "Error: 802.1X supplicant failed", "Authentication failed - incorrect password" },
        { "Error: supplicant failed. No network with SSID 'x' found.", "Authentication failed - incorrect password" },
        { "Error: No network with SSID 'Cafe' found.", "Network not found: Cafe" },
        { "Error: Connection activation failed: (7) Secrets were required.", "Connection activation failed" },
        { "error: connection activation failed", "Connection failed: error: connection activation failed" },
        { longText, "Connection failed: " + longText.substring (0, 50) },
        { "", "Connection failed: " },
    };

    for (const auto& [output, text] : cases)
        EXPECT_EQ (orvojuce::wifiCommands::describeConnectFailure (output, "Cafe"), text) << output;
}

} // namespace
