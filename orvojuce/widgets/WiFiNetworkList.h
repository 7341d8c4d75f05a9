#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace orvojuce
{

/** One network of a Wi-Fi scan. */
struct WiFiNetworkInfo
{
    juce::String ssid;          // never empty
    int signalStrength = 0;     // 0 to 100 from the tool; 0 when not a number
    bool isConnected = false;
    bool isSecured = false;
};

/** Reads the tool's terse list, one network a line with the fields SSID, SIGNAL,
    SECURITY and ACTIVE separated by ":". In that form the tool writes a ":" or "\"
    inside a value as "\:" or "\\", so a backslash takes the next character as it is.
    Lines with fewer than four fields and hidden networks (empty names) are skipped. */
std::vector<WiFiNetworkInfo> parseWiFiNetworkList (const juce::String& output);

/** Connected networks first, then by name without regard to case. */
void sortWiFiNetworks (std::vector<WiFiNetworkInfo>& networks);

/** How many of the three signal bars are lit: 33, 66 and 90 light one, two and three. */
int signalBarCount (int signalStrength) noexcept;

} // namespace orvojuce
