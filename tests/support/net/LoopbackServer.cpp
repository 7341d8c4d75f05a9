#include "tests/support/net/LoopbackServer.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace velt::test
{
namespace
{
constexpr int startTimeoutMs = 15000;
constexpr int commandTimeoutMs = 10000;
constexpr int stopTimeoutMs = 3000;

juce::var pairsToVar (const std::vector<std::pair<juce::String, juce::String>>& pairs)
{
    juce::Array<juce::var> list;

    for (const auto& [name, value] : pairs)
        list.add (juce::Array<juce::var> { name, value });

    return list;
}

const char* actionName (ScriptedAnswer::Action action)
{
    switch (action)
    {
        case ScriptedAnswer::Action::noAnswer: return "noAnswer";
        case ScriptedAnswer::Action::close:    return "close";
        case ScriptedAnswer::Action::partial:  return "partial";
        case ScriptedAnswer::Action::answer:   break;
    }

    return "answer";
}
} // namespace

//==============================================================================
ScriptedAnswer ScriptedAnswer::text (int status, const juce::String& body, const juce::String& path)
{
    ScriptedAnswer answer;
    answer.status = status;
    answer.body.append (body.toRawUTF8(), body.getNumBytesAsUTF8());
    answer.path = path;
    return answer;
}

ScriptedAnswer ScriptedAnswer::redirect (int status, const juce::String& location, const juce::String& path)
{
    auto answer = text (status, {}, path);
    answer.headers.emplace_back ("Location", location);
    return answer;
}

ScriptedAnswer ScriptedAnswer::withAction (Action action, const juce::String& path)
{
    ScriptedAnswer answer;
    answer.action = action;
    answer.path = path;
    return answer;
}

juce::var ScriptedAnswer::toVar() const
{
    auto* object = new juce::DynamicObject();

    if (method.isNotEmpty())
        object->setProperty ("method", method);

    if (path.isNotEmpty())
        object->setProperty ("path", path);

    if (times >= 0)
        object->setProperty ("times", times);

    object->setProperty ("status", status);
    object->setProperty ("headers", pairsToVar (headers));
    object->setProperty ("bodyBase64", juce::Base64::toBase64 (body.getData(), body.getSize()));
    object->setProperty ("delayMs", delayMs);
    object->setProperty ("action", actionName (action));
    return juce::var (object);
}

//==============================================================================
juce::String RecordedRequest::header (const juce::String& name) const
{
    for (const auto& [fieldName, value] : headers)
        if (fieldName.equalsIgnoreCase (name))
            return value;

    return {};
}

bool RecordedRequest::hasHeader (const juce::String& name) const
{
    for (const auto& field : headers)
        if (field.first.equalsIgnoreCase (name))
            return true;

    return false;
}

juce::String RecordedRequest::bodyText() const
{
    return juce::String::fromUTF8 (static_cast<const char*> (body.getData()), (int) body.getSize());
}

juce::StringArray RecordedRequest::headerLinesWithout (const juce::StringArray& names) const
{
    juce::StringArray lines;

    for (const auto& [name, value] : headers)
        if (! names.contains (name, true))
            lines.add (name + ": " + value);

    return lines;
}

RecordedRequest RecordedRequest::fromVar (const juce::var& entry)
{
    RecordedRequest request;
    request.requestLine = entry["requestLine"].toString();
    request.method = entry["method"].toString();
    request.target = entry["target"].toString();
    request.version = entry["version"].toString();
    request.continueSent = (bool) entry["continueSent"];
    request.port = (int) entry["port"];

    if (const auto* fields = entry["headers"].getArray())
        for (const auto& field : *fields)
            request.headers.emplace_back (field[0].toString(), field[1].toString());

    juce::MemoryOutputStream body (request.body, false);
    juce::Base64::convertFromBase64 (body, entry["bodyBase64"].toString());
    return request;
}

//==============================================================================
juce::File LoopbackServer::getFrameworkFolder()
{
    return juce::File (VELT_TEST_NET_SUPPORT_DIR);
}

LoopbackServer::LoopbackServer()
    : LoopbackServer (getFrameworkFolder().getChildFile ("loopback_server.py"))
{
}

LoopbackServer::LoopbackServer (const juce::File& script, const juce::StringArray& arguments)
{
    orvojuce::SpawnedProcess::Options options;
    options.arguments = { "python3", "-u", script.getFullPathName() };
    options.arguments.addArray (arguments);
    options.pipeInput = true;
    options.pipeOutput = true;

    juce::String error;

    if (! process.start (options, error))
    {
        std::fprintf (stderr, "loopback server: %s\n", error.toRawUTF8());
        return;
    }

    juce::String line;

    if (readLine (line, startTimeoutMs))
    {
        const auto ready = juce::JSON::parse (line);
        port = (int) ready["port"];
        running = (bool) ready["ready"] && port > 0;
    }

    if (! running)
    {
        std::fprintf (stderr, "loopback server did not start: %s\n", line.toRawUTF8());
        process.endGroup();
    }
}

LoopbackServer::~LoopbackServer()
{
    stop();
}

juce::String LoopbackServer::getBaseUrl() const
{
    return "http://127.0.0.1:" + juce::String (port);
}

bool LoopbackServer::readLine (juce::String& line, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    for (;;)
    {
        const auto* bytes = static_cast<const char*> (pending.getData());

        for (size_t i = 0; i < pending.getSize(); ++i)
        {
            if (bytes[i] == '\n')
            {
                line = juce::String::fromUTF8 (bytes, (int) i);
                pending.removeSection (0, i + 1);
                return true;
            }
        }

        const auto left = deadline - juce::Time::getMillisecondCounterHiRes();

        if (left <= 0 || process.getOutputFd() < 0)
            return false;

        pollfd fd { process.getOutputFd(), POLLIN, 0 };

        if (::poll (&fd, 1, (int) left) <= 0)
            continue;

        char buffer[65536];
        const auto n = ::read (process.getOutputFd(), buffer, sizeof (buffer));

        if (n > 0)
            pending.append (buffer, (size_t) n);
        else if (n == 0 || errno != EINTR)
            return false;
    }
}

bool LoopbackServer::writeLine (const juce::String& line)
{
    if (process.getInputFd() < 0)
        return false;

    const auto text = line + "\n";
    const auto* bytes = text.toRawUTF8();
    auto left = text.getNumBytesAsUTF8();

    while (left > 0)
    {
        const auto n = process.writeInput (bytes, left);

        if (n < 0 && errno == EINTR)
            continue;

        if (n <= 0)
            break;

        bytes += n;
        left -= (size_t) n;
    }

    return left == 0;
}

juce::var LoopbackServer::sendCommand (const juce::var& command)
{
    if (! running || ! writeLine (juce::JSON::toString (command, true)))
        return {};

    juce::String line;

    if (! readLine (line, commandTimeoutMs))
        return {};

    return juce::JSON::parse (line);
}

bool LoopbackServer::script (const std::vector<ScriptedAnswer>& answers)
{
    juce::Array<juce::var> list;

    for (const auto& answer : answers)
        list.add (answer.toVar());

    auto* command = new juce::DynamicObject();
    command->setProperty ("command", "script");
    command->setProperty ("answers", list);
    return (bool) sendCommand (juce::var (command))["ok"];
}

std::vector<RecordedRequest> LoopbackServer::getRequests()
{
    auto* command = new juce::DynamicObject();
    command->setProperty ("command", "log");
    const auto answer = sendCommand (juce::var (command));

    std::vector<RecordedRequest> requests;

    if (const auto* entries = answer["requests"].getArray())
        for (const auto& entry : *entries)
            requests.push_back (RecordedRequest::fromVar (entry));

    return requests;
}

bool LoopbackServer::reset()
{
    auto* command = new juce::DynamicObject();
    command->setProperty ("command", "reset");
    return (bool) sendCommand (juce::var (command))["ok"];
}

void LoopbackServer::stop()
{
    if (process.getProcessId() <= 0 || process.hasExited())
    {
        running = false;
        return;
    }

    if (running)
    {
        auto* command = new juce::DynamicObject();
        command->setProperty ("command", "stop");
        sendCommand (juce::var (command));
    }

    running = false;
    process.closeInput();

    if (! process.waitForExit (stopTimeoutMs))
        process.endGroup();
}
} // namespace velt::test
