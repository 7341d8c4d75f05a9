#include "tests/support/TemporaryHome.h"
#include "tests/support/waves/SharedWaveCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using velt::test::TemporaryHome;

struct Run
{
    int exitCode = -1;
    juce::String output;
};

/** Runs velt-render with arguments in the folder; HOME is the caller's temporary home. */
Run runTool (const juce::File& folder, const juce::StringArray& arguments)
{
    const juce::File previous = juce::File::getCurrentWorkingDirectory();
    folder.setAsCurrentWorkingDirectory();
    juce::StringArray command (VELT_RENDER_BINARY);
    command.addArray (arguments);
    juce::ChildProcess child;
    Run run;

    if (child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        run.output = child.readAllProcessOutput();
        child.waitForProcessToFinish (120000);
        run.exitCode = (int) child.getExitCode();
    }

    previous.setAsCurrentWorkingDirectory();
    return run;
}

std::vector<float> readLeftChannel (const juce::File& wav)
{
    juce::MemoryBlock bytes;
    std::vector<float> left;

    if (wav.loadFileAsData (bytes) && bytes.getSize() > 58)
        for (size_t offset = 58; offset + 8 <= bytes.getSize(); offset += 8)
        {
            float sample = 0.0f;
            std::memcpy (&sample, static_cast<const char*> (bytes.getData()) + offset, sizeof (sample));
            left.push_back (sample);
        }

    return left;
}

double rms (const std::vector<float>& x, size_t start, size_t end)
{
    double sum = 0.0;

    for (size_t i = start; i < end && i < x.size(); ++i)
        sum += (double) x[i] * x[i];

    return std::sqrt (sum / (double) std::max<size_t> (end - start, 1));
}

TEST (RenderTool, RefusesABadOptionProgramOrLineWithCodeTwoAndWritesNothing)
{
    TemporaryHome home;
    const auto folder = home.getFolder();
    folder.getChildFile ("bad-line.txt").replaceWithText ("0 cc 2 90\n0 on 62 100\n1 param Filter1Type LPF36\n2 end\n");
    folder.getChildFile ("bad-program.txt").replaceWithText ("0 cc 2 90\n0 program 128\n");
    folder.getChildFile ("good.txt").replaceWithText ("0 cc 2 90\n0 on 62 100\n0.2 end\n");
    folder.getChildFile ("bank.xml").replaceWithText ("<Programs/>");

    const std::pair<juce::StringArray, const char*> cases[] = {
        { { "--demo", "--frames" }, "bad option or value: --frames" },
        { { "--demo", "--rate", "100" }, "bad option or value: --rate 100" },
        { { "--output", "x.wav" }, "give either --demo or --script" },
        { { "--script", "bad-line.txt" }, "bad-line.txt, line 3:" },
        { { "--script", "bad-program.txt" }, "bad-program.txt, line 2:" },
        { { "--script", "missing.txt" }, "cannot read missing.txt" },
        { { "--script", "good.txt", "--program", "128" }, "--program 128: no factory program" },
        { { "--script", "good.txt", "--program", "bank.xml" }, "--program bank.xml: cannot read a program" },
        { { "--script", "good.txt", "--program", "none.veltprog" }, "--program none.veltprog: cannot read a program" },
        { { "--bank-report", "--demo" }, "--bank-report plays its own phrase" },
    };

    for (const auto& [arguments, message] : cases)
    {
        const auto run = runTool (folder, arguments);
        EXPECT_EQ (run.exitCode, 2) << arguments.joinIntoString (" ");
        EXPECT_TRUE (run.output.contains (message)) << run.output;
        EXPECT_TRUE (run.output.contains ("usage: velt-render")) << run.output;
    }

    EXPECT_FALSE (folder.getChildFile ("velt-render.wav").exists());
    EXPECT_FALSE (folder.getChildFile ("x.wav").exists());
    EXPECT_FALSE (folder.getChildFile (".config").exists()) << "a refused run must not even start the processor";
}

TEST (RenderTool, HelpDescribesTheOptionsAndScriptLines)
{
    TemporaryHome home;
    const auto run = runTool (home.getFolder(), { "--help" });
    EXPECT_EQ (run.exitCode, 0);

    for (const char* text : { "--program <n|file>", "--core-only", "--bank-report", "program <factory program 0..127>",
                              "param <id or index> <value>", "controller 2" })
        EXPECT_TRUE (run.output.contains (text)) << text;
}

TEST (RenderTool, AProgramChangeInAScriptSelectsThatProgramsSound)
{
    TemporaryHome home;
    velt::test::linkSharedWaveCache (home.getFolder());
    const auto folder = home.getFolder();
    const juce::String note = "0.3 cc 34 0\n0.3 cc 2 90\n0.3 on 62 100\n0.9 off 62\n0.9 cc 2 0\n1.0 end\n";
    folder.getChildFile ("note.txt").replaceWithText (note);
    folder.getChildFile ("changed.txt").replaceWithText ("0 program 36\n" + note);

    // The same note played on factory program 36: chosen at the start, changed to by the
    // script (its ramps settle in the rest before the note), and on program 0 for contrast.
    const std::pair<juce::StringArray, const char*> renders[] = {
        { { "--script", "note.txt", "--program", "36", "--output", "chosen.wav" }, "chosen.wav" },
        { { "--script", "changed.txt", "--output", "changed.wav" }, "changed.wav" },
        { { "--script", "note.txt", "--output", "first.wav" }, "first.wav" },
    };

    for (const auto& [arguments, file] : renders)
    {
        const auto run = runTool (folder, arguments);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains (file)) << run.output;
    }

    const auto chosen = readLeftChannel (folder.getChildFile ("chosen.wav"));
    const auto changed = readLeftChannel (folder.getChildFile ("changed.wav"));
    const auto first = readLeftChannel (folder.getChildFile ("first.wav"));
    ASSERT_EQ (chosen.size(), 48000u);
    ASSERT_EQ (changed.size(), chosen.size());

    const size_t noteStart = 14400, noteEnd = 43200;
    std::vector<float> difference (chosen.size()), contrast (chosen.size());

    for (size_t i = 0; i < chosen.size(); ++i)
    {
        difference[i] = changed[i] - chosen[i];
        contrast[i] = first[i] - chosen[i];
    }

    const auto level = rms (chosen, noteStart, noteEnd);
    EXPECT_GT (level, 0.01);
    EXPECT_LT (rms (difference, noteStart, noteEnd), level * 0.001) << "the changed-to program plays as the chosen one";
    EXPECT_GT (rms (contrast, noteStart, noteEnd), level * 0.3) << "another program sounds different";
}
}
