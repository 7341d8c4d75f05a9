#include "orvojuce/net/ProcessRunner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

using orvojuce::ProcessRequest;
using orvojuce::ProcessRunner;

namespace
{
/** A scratch folder holding small shell scripts that stand in for real tools. */
class ProcessRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("velt-runner", "", false);
        ASSERT_TRUE (folder.createDirectory());
        helperPid = folder.getChildFile ("helper.pid");
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::String script (const juce::String& name, const juce::String& body)
    {
        auto file = folder.getChildFile (name);
        file.replaceWithText ("#!/bin/sh\n" + body + "\n", false, false, "\n");
        file.setExecutePermission (true);
        return file.getFullPathName();
    }

    /** A zombie counts as ended: where the process that adopts orphans does not reap them,
        an ended helper stays a zombie. */
    /** A script that first starts a helper of its own (its pid goes to helperPid), then runs rest. */
    juce::String scriptWithHelper (const juce::String& name, const juce::String& rest)
    {
        return script (name, "sleep 30 &\necho $! > '" + helperPid.getFullPathName() + "'\n" + rest);
    }

    bool isHelperAlive() const { return isAlive (helperPid.loadFileAsString()); }

    static bool isAlive (const juce::String& pidText)
    {
        // The signal that ends it is delivered asynchronously; give it a moment.
        for (int i = 0; i < 100 && isRunning (pidText); ++i)
            juce::Thread::sleep (10);

        return isRunning (pidText);
    }

    static bool isRunning (const juce::String& pidText)
    {
        const auto pid = pidText.trim().getIntValue();

        if (pid <= 0 || ::kill (pid, 0) != 0)
            return false;

        const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
        return ! stat.fromLastOccurrenceOf (")", false, false).trim().startsWith ("Z");
    }

    static double elapsedMs (double since) { return juce::Time::getMillisecondCounterHiRes() - since; }

    juce::File folder;
    juce::File helperPid;
};
} // namespace

TEST_F (ProcessRunnerTest, EveryArgumentArrivesWholeAndUninterpreted)
{
    const auto echo = script ("echo-args", R"(for a in "$@"; do printf '[%s]\n' "$a"; done)");
    const juce::StringArray arguments { "two words", "", "it's \"quoted\"", "$(touch pwned)", "`id`", "-n", "a;b|c&d", "new\nline" };

    ProcessRequest request;
    request.arguments.add (echo);
    request.arguments.addArray (arguments);
    const auto result = ProcessRunner::run (request);

    ASSERT_TRUE (result.succeeded()) << result.error;
    juce::String expected;
    for (const auto& a : arguments)
        expected << "[" << a << "]\n";
    EXPECT_EQ (result.output, expected);
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
}

TEST_F (ProcessRunnerTest, SeparatesOrMergesOutputAndErrorAndReportsTheExitCode)
{
    const auto tool = script ("both", "echo out1; echo err1 >&2; echo out2; exit 3");

    ProcessRequest request;
    request.arguments = { tool };
    auto result = ProcessRunner::run (request);
    EXPECT_TRUE (result.started);
    EXPECT_EQ (result.exitCode, 3);
    EXPECT_FALSE (result.succeeded());
    EXPECT_EQ (result.output, "out1\nout2\n");
    EXPECT_EQ (result.errorOutput, "err1\n");

    request.mergeErrorIntoOutput = true;
    result = ProcessRunner::run (request);
    EXPECT_EQ (result.output, "out1\nerr1\nout2\n");
    EXPECT_TRUE (result.errorOutput.isEmpty());
}

TEST_F (ProcessRunnerTest, FeedsStandardInputWhileReadingOutput)
{
    // Larger than any pipe buffer both ways: a runner that wrote all input before reading
    // would stall with the child blocked on a full output pipe.
    juce::MemoryOutputStream lines;
    for (int i = 0; i < 40000; ++i)
        lines << "line " << i << "\n";
    const auto big = lines.toString();

    ProcessRequest request;
    request.arguments = { "cat" };
    request.input.append (big.toRawUTF8(), big.getNumBytesAsUTF8());
    auto result = ProcessRunner::run (request);
    ASSERT_TRUE (result.succeeded());
    EXPECT_EQ (result.output, big);

    // A program that never reads its input: the write fails with EPIPE, which must neither
    // raise SIGPIPE in this process nor count as a failure of the program.
    request.arguments = { script ("ignore-input", "exit 0") };
    result = ProcessRunner::run (request);
    EXPECT_TRUE (result.succeeded());

    request.arguments = { "sh", "-c", "read line; echo \"got $line\"" };
    request.input.reset();
    request.input.append ("secret value\n", 13);
    EXPECT_EQ (ProcessRunner::run (request).output, "got secret value\n");
}

TEST_F (ProcessRunnerTest, ReportsProgramsThatCannotStart)
{
    auto notExecutable = folder.getChildFile ("plain.txt");
    notExecutable.replaceWithText ("echo hi\n");

    for (const auto& program : { juce::String ("velt-no-such-program"), notExecutable.getFullPathName(),
                                 folder.getChildFile ("missing/tool").getFullPathName(), juce::String() })
    {
        ProcessRequest request;
        request.arguments = { program };
        const auto result = ProcessRunner::run (request);
        EXPECT_FALSE (result.started) << program;
        EXPECT_FALSE (result.error.isEmpty()) << program;
        EXPECT_EQ (result.exitCode, -1);
    }
}

TEST_F (ProcessRunnerTest, TimeOutAndCancelEndTheWholeGroup)
{
    const auto tool = scriptWithHelper ("stuck", "echo started\nwait");

    ProcessRequest request;
    request.arguments = { tool };
    request.timeoutMs = 400;
    auto since = juce::Time::getMillisecondCounterHiRes();
    auto result = ProcessRunner::run (request);
    EXPECT_TRUE (result.timedOut);
    EXPECT_FALSE (result.cancelled);
    EXPECT_EQ (result.exitCode, -1);
    EXPECT_EQ (result.output, "started\n");
    EXPECT_LT (elapsedMs (since), 5000.0);
    EXPECT_FALSE (isHelperAlive());

    std::atomic<bool> cancel { false };
    std::thread canceller ([&cancel] { juce::Thread::sleep (300); cancel = true; });
    request.timeoutMs = 0;
    request.cancel = &cancel;
    since = juce::Time::getMillisecondCounterHiRes();
    result = ProcessRunner::run (request);
    canceller.join();
    EXPECT_TRUE (result.cancelled);
    EXPECT_FALSE (result.timedOut);
    EXPECT_LT (elapsedMs (since), 5000.0);
    EXPECT_FALSE (isHelperAlive());
}

TEST_F (ProcessRunnerTest, HelpersThatKeepTheOutputOpenDoNotHoldTheResult)
{
    const auto tool = scriptWithHelper ("leaves-helper", "echo done\nexit 0");

    ProcessRequest request;
    request.arguments = { tool };
    request.timeoutMs = 20000;
    const auto since = juce::Time::getMillisecondCounterHiRes();
    const auto result = ProcessRunner::run (request);

    EXPECT_TRUE (result.succeeded());
    EXPECT_EQ (result.output, "done\n");
    EXPECT_LT (elapsedMs (since), 5000.0);
    EXPECT_FALSE (isHelperAlive());
}

TEST_F (ProcessRunnerTest, EnvironmentEntriesReplaceInheritedOnes)
{
    ProcessRequest request;
    request.arguments = { "sh", "-c", "printf '%s|%s' \"$LC_ALL\" \"$VELT_EXTRA\"" };
    request.environment.set ("LC_ALL", "C");
    request.environment.set ("VELT_EXTRA", "x y");
    EXPECT_EQ (ProcessRunner::run (request).output, "C|x y");
}

TEST_F (ProcessRunnerTest, DetachedLaunchReturnsWhileTheProgramRunsOn)
{
    const auto log = folder.getChildFile ("launched.txt");
    const auto go = folder.getChildFile ("go");
    const auto tool = script ("waiting-opener", "while [ ! -e '" + go.getFullPathName() + "' ]; do sleep 0.02; done\n"
                                                "printf '%s\\n' \"$@\" > '" + log.getFullPathName() + "'");

    juce::String error;
    ASSERT_TRUE (ProcessRunner::launchDetached ({ tool, "https://example.org/a b" }, error)) << error;
    EXPECT_FALSE (log.exists());
    go.create();

    for (int i = 0; i < 500 && log.getSize() == 0; ++i)
        juce::Thread::sleep (20);

    EXPECT_EQ (log.loadFileAsString(), "https://example.org/a b\n");

    EXPECT_FALSE (ProcessRunner::launchDetached ({ "velt-no-such-opener" }, error));
    EXPECT_FALSE (error.isEmpty());
}
