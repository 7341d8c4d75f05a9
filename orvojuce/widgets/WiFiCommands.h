#pragma once

#include <juce_core/juce_core.h>

namespace orvojuce
{

/** The Wi-Fi commands as argument vectors for the process runner: NetworkManager's
    command-line tool run through sudo with -n, so that sudo fails at once instead of
    waiting for a password nobody can type. Names and passwords are single arguments
    and never pass through a shell.
*/
namespace wifiCommands
{
    juce::StringArray rescan();
    juce::StringArray list();
    juce::StringArray takeDownPreconfigured();
    juce::StringArray showActive();

    /** With a password the tool is told to ask for it; the caller writes it to the
        tool's standard input, so it never stands on a command line that other users
        of the machine can read. */
    juce::StringArray connect (const juce::String& networkName, bool withPassword);

    /** The line the tool reads as the answer to its password question. */
    juce::MemoryBlock passwordInput (const juce::String& password);

    /** The failure text for a connect command that ended with a non-zero exit code,
        from its trimmed output. */
    juce::String describeConnectFailure (const juce::String& trimmedOutput, const juce::String& networkName);
}

} // namespace orvojuce
