#include "orvojuce/widgets/WiFiCommands.h"

namespace orvojuce::wifiCommands
{

namespace
{
    juce::StringArray privileged (std::initializer_list<const char*> words)
    {
        juce::StringArray arguments { "sudo", "-n", "nmcli" };

        for (auto* word : words)
            arguments.add (word);

        return arguments;
    }
}

juce::StringArray rescan()                  { return privileged ({ "device", "wifi", "rescan" }); }
juce::StringArray list()                    { return privileged ({ "-t", "-f", "SSID,SIGNAL,SECURITY,ACTIVE", "device", "wifi", "list" }); }
juce::StringArray takeDownPreconfigured()   { return privileged ({ "connection", "down", "preconfigured" }); }
juce::StringArray showActive()              { return privileged ({ "connection", "show", "--active" }); }

juce::StringArray connect (const juce::String& networkName, bool withPassword)
{
    auto arguments = withPassword ? privileged ({ "--ask", "device", "wifi", "connect" })
                                  : privileged ({ "device", "wifi", "connect" });
    arguments.add (networkName);
    return arguments;
}

juce::MemoryBlock passwordInput (const juce::String& password)
{
    const auto line = password + "\n";
    return { line.toRawUTF8(), line.getNumBytesAsUTF8() };
}

juce::String describeConnectFailure (const juce::String& output, const juce::String& networkName)
{
    if (output.contains ("802.1X supplicant failed") || output.contains ("supplicant failed"))
        return "Authentication failed - incorrect password";

    if (output.contains ("No network with SSID"))
        return "Network not found: " + networkName;

    if (output.contains ("Connection activation failed"))
        return "Connection activation failed";

    return "Connection failed: " + output.substring (0, 50);
}

} // namespace orvojuce::wifiCommands
