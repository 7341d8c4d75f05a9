#include "bench/support/ToolOptions.h"
#include "programs/ProgramTree.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using velt::bench::ToolOptions;

bool parse (ToolOptions::Tool tool, std::vector<const char*> arguments, ToolOptions& options, std::string& error)
{
    arguments.insert (arguments.begin(), "tool");
    return options.parse (static_cast<int> (arguments.size()), arguments.data(), tool, error);
}

TEST (ToolOptions, RenderOptionsAreRead)
{
    ToolOptions options;
    std::string error;
    ASSERT_TRUE (parse (ToolOptions::Tool::render, { "--script", "a.txt", "--program", "36", "--core-only", "--rate", "96000",
                                                     "--block", "64", "--output", "b.wav" }, options, error)) << error;
    EXPECT_EQ (options.scriptPath, "a.txt");
    EXPECT_EQ (options.program, "36");
    EXPECT_TRUE (options.coreOnly);
    EXPECT_EQ (options.sampleRate, 96000.0);
    EXPECT_EQ (options.blockSize, 64);
    EXPECT_EQ (options.outputPath, "b.wav");

    for (const std::vector<const char*>& good : { std::vector<const char*> { "--demo" }, { "--help" },
                                                  { "--bank-report" }, { "--bank-report", "--rate", "44100", "--block", "512" } })
    {
        ToolOptions other;
        EXPECT_TRUE (parse (ToolOptions::Tool::render, good, other, error)) << good[0] << ": " << error;
    }
}

TEST (ToolOptions, BadOptionsAreRefusedByName)
{
    using Tool = ToolOptions::Tool;
    const std::pair<Tool, std::vector<const char*>> cases[] = {
        { Tool::render, {} },
        { Tool::render, { "--demo", "--script", "a.txt" } },
        { Tool::render, { "--demo", "--frames" } },
        { Tool::render, { "--help", "--frames" } },
        { Tool::render, { "--demo", "--rate", "100" } },
        { Tool::render, { "--demo", "--rate" } },
        { Tool::render, { "--demo", "--block", "0" } },
        { Tool::render, { "--demo", "--block", "2.5" } },
        { Tool::render, { "--demo", "--repeat", "3" } },
        { Tool::render, { "--bank-report", "--demo" } },
        { Tool::render, { "--bank-report", "--program", "3" } },
        { Tool::bench, { "--demo", "--program", "3" } },
        { Tool::bench, { "--demo", "--output", "a.wav" } },
        { Tool::bench, { "--demo", "--core-only" } },
    };

    for (const auto& [tool, arguments] : cases)
    {
        ToolOptions options;
        std::string error;
        EXPECT_FALSE (parse (tool, arguments, options, error)) << (arguments.empty() ? "(nothing)" : arguments.back());
        EXPECT_FALSE (error.empty());
    }
}

TEST (ToolOptions, TheProgramIsAFactoryNumberOrAProgramFile)
{
    velt::test::TemporaryHome home;
    const auto programFile = home.getFolder().getChildFile ("Mine.veltprog");
    ASSERT_TRUE (programFile.replaceWithText ("<VELTState><CurrentProgram><VELTProgram><Name>Mine</Name><Parameters/>"
                                              "</VELTProgram></CurrentProgram></VELTState>"));
    const auto otherFile = home.getFolder().getChildFile ("Other.veltprog");
    ASSERT_TRUE (otherFile.replaceWithText ("<Programs/>"));

    const std::pair<std::string, juce::String> cases[] = {
        { "", "Alto Sax" },
        { "0", "Alto Sax" },
        { "127", "Init Program" },
        { programFile.getFullPathName().toStdString(), "Mine" },
        { "128", "" },
        { "99999", "" },
        { otherFile.getFullPathName().toStdString(), "" },
        { home.getFolder().getChildFile ("Missing.veltprog").getFullPathName().toStdString(), "" },
    };

    for (const auto& [program, name] : cases)
    {
        ToolOptions options;
        options.program = program;
        std::string error;
        const auto tree = options.loadProgram (error);
        EXPECT_EQ (ProgramTree::getProgramName (tree.get()), name) << program;
        EXPECT_EQ (tree == nullptr, ! error.empty()) << program;
    }
}
}
