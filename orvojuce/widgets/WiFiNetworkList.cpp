#include "orvojuce/widgets/WiFiNetworkList.h"

#include <algorithm>

namespace orvojuce
{

namespace
{
    juce::StringArray splitTerseFields (const juce::String& line)
    {
        juce::StringArray fields;
        juce::String field;

        for (auto p = line.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (c == '\\' && ! p.isEmpty())
                field += p.getAndAdvance();
            else if (c == ':')
            {
                fields.add (field);
                field.clear();
            }
            else
                field += c;
        }

        fields.add (field);
        return fields;
    }

    int leadingNumber (const juce::String& text)
    {
        juce::int64 value = 0;

        for (auto p = text.getCharPointer(); juce::CharacterFunctions::isDigit (*p); ++p)
            value = juce::jmin<juce::int64> (value * 10 + (*p - '0'), std::numeric_limits<int>::max());

        return (int) value;
    }
}

std::vector<WiFiNetworkInfo> parseWiFiNetworkList (const juce::String& output)
{
    std::vector<WiFiNetworkInfo> networks;
    const auto lines = juce::StringArray::fromTokens (output.replace ("\r\n", "\n").replace ("\r", "\n"), "\n", {});

    for (const auto& line : lines)
    {
        const auto fields = splitTerseFields (line);

        if (fields.size() < 4 || fields[0].isEmpty())
            continue;

        WiFiNetworkInfo network;
        network.ssid = fields[0];
        network.signalStrength = leadingNumber (fields[1]);
        network.isSecured = fields[2].isNotEmpty() && fields[2] != "--";
        network.isConnected = fields[3] == "yes";
        networks.push_back (network);
    }

    return networks;
}

void sortWiFiNetworks (std::vector<WiFiNetworkInfo>& networks)
{
    std::stable_sort (networks.begin(), networks.end(), [] (const WiFiNetworkInfo& a, const WiFiNetworkInfo& b) {
        if (a.isConnected != b.isConnected)
            return a.isConnected;

        return a.ssid.compareIgnoreCase (b.ssid) < 0;
    });
}

int signalBarCount (int s) noexcept
{
    return s >= 90 ? 3 : s >= 66 ? 2 : s >= 33 ? 1 : 0;
}

} // namespace orvojuce
