#pragma once

#include "tests/support/gui/ProcessorHarness.h"
#include "tests/support/net/LoopbackServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>

namespace juce
{
/** Lets GoogleTest print the lines of a failed comparison. */
inline void PrintTo (const StringArray& lines, std::ostream* out)
{
    *out << "[" << lines.joinIntoString (" | ").toStdString() << "]";
}
} // namespace juce

namespace velt::test
{
/** Points the community service and its file host of the processors in home at these bases. */
inline void writeCommunityConfiguration (const juce::File& home, const juce::String& apiBase, const juce::String& fileBase)
{
    const auto file = home.getChildFile (".VELT3/VELT3Services.settings");
    file.create();
    file.replaceWithText ("<PROPERTIES>\n"
                          "  <VALUE name=\"communityApiBase\" val=\"" + apiBase + "\"/>\n"
                          "  <VALUE name=\"communityApiToken\" val=\"demo-stub-value\"/>\n"
                          "  <VALUE name=\"patchFileBase\" val=\"" + fileBase + "\"/>\n"
                          "</PROPERTIES>\n");
}

/** Writes down every community notification a processor sends, as short texts. */
class CommunityEvents : public VeltAudioProcessor::Listener
{
public:
    void communityPatchListChanged() override { add ("list changed"); }
    void communityPatchDownloaded (int index) override { add ("downloaded " + juce::String (index)); }
    void communityPatchDownloadFailed (int index, juce::String message) override { add ("download failed " + juce::String (index) + ": " + message); }
    void communityPatchDeleted (juce::String uuid) override { add ("deleted " + uuid); }
    void communityPatchDeleteFailed (juce::String uuid, juce::String message) override { add ("delete failed " + uuid + ": " + message); }
    void programLoaded() override { add ("program loaded"); }

    juce::StringArray take()
    {
        auto taken = events;
        events.clear();
        return taken;
    }

    int count (const juce::String& event) const
    {
        int n = 0;

        for (const auto& e : events)
            n += e == event ? 1 : 0;

        return n;
    }

private:
    void add (const juce::String& event) { events.add (event); }

    juce::StringArray events;
};

/** Collects what is written to JUCE's logger while in scope. */
class CapturedLog : public juce::Logger
{
public:
    CapturedLog() { juce::Logger::setCurrentLogger (this); }
    ~CapturedLog() override { juce::Logger::setCurrentLogger (nullptr); }

    juce::StringArray getLines() const
    {
        const juce::ScopedLock lock (linesLock);
        return lines;
    }

private:
    void logMessage (const juce::String& message) override
    {
        const juce::ScopedLock lock (linesLock);
        lines.add (message);
    }

    juce::CriticalSection linesLock;
    juce::StringArray lines;
};

/** A processor whose community service and file host are loopback servers, with a clock the
    test sets and its community notifications written down. */
class CommunityTest : public ::testing::Test
{
protected:
    static constexpr juce::int64 start = 1700000000000;

    void SetUp() override
    {
        ASSERT_TRUE (api.isRunning());
        ASSERT_TRUE (files.isRunning());
        configure (api.getBaseUrl(), files.getBaseUrl() + "/files/");
        processor->setServiceClock ([this] { return now.load(); });
        processor->addProcessorListener (&events);
    }

    void TearDown() override
    {
        if (auto* p = processor.operator->())
            p->removeProcessorListener (&events);
    }

    void configure (const juce::String& apiBase, const juce::String& fileBase)
    {
        writeCommunityConfiguration (processor.getHome(), apiBase, fileBase);
    }

    /** Starts a fetch (when stale) and waits for the list notification. */
    bool fetch()
    {
        processor->refreshPatchListIfStale();
        return pumpUntil ([this] { return events.count ("list changed") > 0; }, 15000);
    }

    /** Answers the next list request with body, fetches, and forgets the notifications. */
    void loadList (const juce::String& body)
    {
        api.script (ScriptedAnswer::text (200, body, "/patches").once());
        ASSERT_TRUE (fetch());
        events.take();
        api.reset();
    }

    static juce::String twoPatches()
    {
        return R"([{"programName": "Warm Lead", "authorName": "ann", "comment": "xxABCxx", "uuid": "u 1/?", "s3Path": "p/u1.veltprog"},
                   {"programName": "Pad", "authorName": "bob", "comment": "", "uuid": "u2", "s3Path": "p/u2.veltprog"}])";
    }

    ProcessorHarness processor { ProcessorHarness::Options { true, true, false } };
    LoopbackServer api, files;
    CommunityEvents events;
    std::atomic<juce::int64> now { start };
};

/** The fields curl adds by itself; a recorded request's other fields are the caller's. */
inline const juce::StringArray curlFields { "Host", "User-Agent", "Accept", "Content-Length", "Expect" };
} // namespace velt::test
