#include "tests/support/wifi/FakeWiFiTool.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace velt::test
{
FakeWiFiTool::FakeWiFiTool()
    : root (folder.getFile()), bin (root.getChildFile ("bin")), oldPath (std::getenv ("PATH"))
{
    root.getChildFile ("calls").createDirectory();
    bin.createDirectory();

    for (const char* name : { "sudo", "nmcli" })
    {
        const auto copy = bin.getChildFile (name);
        juce::File (VELT_WIFI_FAKES_DIR).getChildFile (name).copyFileTo (copy);
        copy.setExecutePermission (true);
    }

    ::setenv ("FAKE_WIFI_DIR", root.getFullPathName().toRawUTF8(), 1);
    ::setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
}

FakeWiFiTool::~FakeWiFiTool()
{
    ::setenv ("PATH", oldPath.toRawUTF8(), 1);
    ::unsetenv ("FAKE_WIFI_DIR");

    // A hanging fake that a failed test left behind is ended, so that no helper
    // outlives its test; a process id that has meanwhile been reused is left alone.
    for (const auto& pidFile : root.findChildFiles (juce::File::findFiles, false, "*.pid;*.helper"))
    {
        const int pid = pidFile.loadFileAsString().trim().getIntValue();
        juce::MemoryBlock bytes;
        juce::File ("/proc/" + juce::String (pid) + "/cmdline").loadFileAsData (bytes);
        std::string commandLine (static_cast<const char*> (bytes.getData()), bytes.getSize());
        std::replace (commandLine.begin(), commandLine.end(), '\0', ' ');
        const auto text = juce::String (commandLine).trim();

        if (pid > 0 && ! processEnded (pid) && (text == "sleep 300" || text.contains (bin.getFullPathName())))
            ::kill (pid, SIGKILL);
    }

    root.deleteRecursively();
}

void FakeWiFiTool::answer (const juce::String& command, const juce::String& output, int exitCode,
                           const juce::String& errorOutput)
{
    root.getChildFile (command + ".out").replaceWithText (output);
    root.getChildFile (command + ".rc").replaceWithText (juce::String (exitCode));

    if (errorOutput.isNotEmpty())
        root.getChildFile (command + ".err").replaceWithText (errorOutput);
}

void FakeWiFiTool::hang (const juce::String& command)
{
    root.getChildFile (command + ".hang").create();
}

bool FakeWiFiTool::isHanging (const juce::String& command) const
{
    return root.getChildFile (command + ".pid").loadFileAsString().trim().getIntValue() > 0
        && root.getChildFile (command + ".helper").loadFileAsString().trim().getIntValue() > 0;
}

bool FakeWiFiTool::hangingCommandEnded (const juce::String& command) const
{
    const auto pid = root.getChildFile (command + ".pid").loadFileAsString().trim().getIntValue();
    return pid > 0 && processEnded (pid);
}

bool FakeWiFiTool::hangingGroupEnded (const juce::String& command) const
{
    const auto helper = root.getChildFile (command + ".helper").loadFileAsString().trim().getIntValue();

    if (! hangingCommandEnded (command) || helper <= 0)
        return false;

    for (int i = 0; i < 200 && ! processEnded (helper); ++i)
        juce::Thread::sleep (10);

    return processEnded (helper);
}

void FakeWiFiTool::failToStartAfterRescan()
{
    root.getChildFile ("unstartable-after-rescan").create();
}

void FakeWiFiTool::removeSudo()
{
    bin.getChildFile ("sudo").deleteFile();
    ::setenv ("PATH", bin.getFullPathName().toRawUTF8(), 1);
}

std::vector<juce::StringArray> FakeWiFiTool::calls() const
{
    std::vector<juce::StringArray> result;
    auto files = root.getChildFile ("calls").findChildFiles (juce::File::findFiles, false, "*.args");
    std::sort (files.begin(), files.end());

    for (const auto& file : files)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        juce::StringArray arguments;
        const auto* data = static_cast<const char*> (bytes.getData());
        size_t start = 0;

        for (size_t i = 0; i < bytes.getSize(); ++i)
            if (data[i] == 0)
            {
                arguments.add (juce::String::fromUTF8 (data + start, (int) (i - start)));
                start = i + 1;
            }

        result.push_back (arguments);
    }

    return result;
}

juce::String FakeWiFiTool::passwordRead (size_t call, bool& wasRead) const
{
    const auto file = root.getChildFile ("calls").getChildFile (juce::String::formatted ("%03d.stdin", (int) call + 1));
    wasRead = file.existsAsFile();
    return wasRead ? file.loadFileAsString() : juce::String();
}

void FakeWiFiTool::clearCalls()
{
    root.getChildFile ("calls").deleteRecursively();
    root.getChildFile ("calls").createDirectory();
}

bool processEnded (int pid)
{
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();

    if (stat.isEmpty())
        return true;

    // The state follows the command name, which stands in parentheses.
    return stat.fromLastOccurrenceOf (")", false, false).trim().startsWith ("Z");
}
}
