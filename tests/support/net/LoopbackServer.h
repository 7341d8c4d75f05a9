#pragma once

#include "orvojuce/net/SpawnedProcess.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace velt::test
{
/** One scripted answer of the loopback server (see loopback_server.py for the meaning). */
struct ScriptedAnswer
{
    enum class Action { answer, noAnswer, close, partial };

    juce::String method;           // empty: any method
    juce::String path;             // empty: any target; else a prefix of it
    int status = 200;
    std::vector<std::pair<juce::String, juce::String>> headers;
    juce::MemoryBlock body;
    int delayMs = 0;
    int times = -1;                // -1: every matching request
    Action action = Action::answer;

    static ScriptedAnswer text (int status, const juce::String& body, const juce::String& path = {});
    static ScriptedAnswer redirect (int status, const juce::String& location, const juce::String& path = {});
    static ScriptedAnswer withAction (Action action, const juce::String& path = {});

    ScriptedAnswer& onlyFor (const juce::String& newMethod) { method = newMethod; return *this; }
    ScriptedAnswer& once() { times = 1; return *this; }
    ScriptedAnswer& header (const juce::String& name, const juce::String& value) { headers.emplace_back (name, value); return *this; }
    ScriptedAnswer& after (int milliseconds) { delayMs = milliseconds; return *this; }

    juce::var toVar() const;
};

/** One request as the server received it. */
struct RecordedRequest
{
    juce::String requestLine, method, target, version;
    std::vector<std::pair<juce::String, juce::String>> headers;
    juce::MemoryBlock body;
    bool continueSent = false;
    int port = 0;

    /** The first field with that name (ignoring case), or an empty text. */
    juce::String header (const juce::String& name) const;
    bool hasHeader (const juce::String& name) const;
    juce::String bodyText() const;

    /** The fields that are not among the given ones, in order, as "Name: value" lines. */
    juce::StringArray headerLinesWithout (const juce::StringArray& names) const;

    static RecordedRequest fromVar (const juce::var& entry);
};

/** Runs loopback_server.py (or a script built on it) as a child of the test and talks to
    it over its pipes.

    Every wait is bounded: start-up 15 s, each command 10 s, stopping 3 s, after which the
    whole process group is killed. The server also stops by itself when this process is gone
    (its standard input ends) or after its idle time-out. A server that failed to start makes
    isRunning false; each call then fails instead of waiting.
*/
class LoopbackServer
{
public:
    /** The framework's own script, with scripted answers only. */
    LoopbackServer();

    /** A script built on the framework (for example a service substitute), with extra
        command-line arguments. */
    explicit LoopbackServer (const juce::File& script, const juce::StringArray& arguments = {});

    ~LoopbackServer();

    LoopbackServer (const LoopbackServer&) = delete;
    LoopbackServer& operator= (const LoopbackServer&) = delete;

    static juce::File getFrameworkFolder();

    bool isRunning() const noexcept { return running; }
    int getPort() const noexcept { return port; }

    /** "http://127.0.0.1:<port>" */
    juce::String getBaseUrl() const;

    /** Appends answers to the script; false when the server did not take them. */
    bool script (const std::vector<ScriptedAnswer>& answers);
    bool script (const ScriptedAnswer& answer) { return script (std::vector<ScriptedAnswer> { answer }); }

    /** Every request received since start or the last reset, in arrival order. */
    std::vector<RecordedRequest> getRequests();

    /** Forgets answers, requests and any state a derived script keeps. */
    bool reset();

    /** Sends one command object and returns the server's answer (a void var on failure). */
    juce::var sendCommand (const juce::var& command);

    /** Asks the server to stop and waits for it; kills it when it does not end in time. */
    void stop();

    /** The operating-system process id, for tests of the server's own lifetime. */
    int getProcessId() const noexcept { return process.getProcessId(); }
    bool hasExited() { return process.hasExited(); }

    /** Closes the pipe the server reads commands from, as this process ending would. */
    void closeCommandPipe() { process.closeInput(); }

private:
    bool readLine (juce::String& line, int timeoutMs);
    bool writeLine (const juce::String& line);

    orvojuce::SpawnedProcess process;
    juce::MemoryBlock pending;
    bool running = false;
    int port = 0;
};
} // namespace velt::test
