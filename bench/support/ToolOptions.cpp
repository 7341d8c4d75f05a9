#include "bench/support/ToolOptions.h"

#include "bench/support/FactoryPrograms.h"
#include "files/CheckedXml.h"
#include "programs/ProgramBank.h"
#include "programs/ProgramTree.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

namespace velt::bench
{
namespace
{
bool readNumber (const std::string& text, double low, double high, double& value)
{
    double parsed = 0.0;
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars (text.data(), end, parsed);

    if (result.ec != std::errc() || result.ptr != end || ! (parsed >= low && parsed <= high))
        return false;

    value = parsed;
    return true;
}

bool readWholeNumber (const std::string& text, double low, double high, int& value)
{
    double number = 0.0;

    if (! readNumber (text, low, high, number) || number != static_cast<int> (number))
        return false;

    value = static_cast<int> (number);
    return true;
}

bool isDigits (const std::string& text)
{
    return ! text.empty() && text.find_first_not_of ("0123456789") == std::string::npos;
}
}

bool ToolOptions::parse (int argc, const char* const* argv, Tool tool, std::string& error)
{
    struct Switch { const char* name; bool* flag; bool renderOnly; };
    struct Name { const char* name; std::string* value; bool renderOnly; };
    const Switch switches[] = { { "--demo", &demo, false }, { "--help", &help, true },
                                { "--core-only", &coreOnly, true }, { "--bank-report", &bankReport, true } };
    const Name names[] = { { "--script", &scriptPath, false }, { "--output", &outputPath, true }, { "--program", &program, true } };
    const bool render = tool == Tool::render;

    for (int i = 1; i < argc; ++i)
    {
        const std::string option (argv[i]);
        const bool hasValue = i + 1 < argc;
        const std::string value = hasValue ? argv[i + 1] : "";
        bool known = false;
        double number = 0.0;

        for (const auto& entry : switches)
            if (option == entry.name && (render || ! entry.renderOnly))
                known = *entry.flag = true;

        for (const auto& entry : names)
            if (option == entry.name && (render || ! entry.renderOnly) && hasValue)
            {
                *entry.value = value;
                known = true;
            }

        if (option == "--rate" && hasValue && readNumber (value, 8000.0, 384000.0, number))
        {
            sampleRate = number;
            known = true;
        }

        known = known || (option == "--block" && hasValue && readWholeNumber (value, 1.0, 8192.0, blockSize))
                      || (! render && option == "--repeat" && hasValue && readWholeNumber (value, 1.0, 10000.0, repeats));

        if (! known)
        {
            error = "bad option or value: " + option + (hasValue && value.rfind ("--", 0) != 0 ? " " + value : "");
            return false;
        }

        // Every option but a switch takes the next word as its value.
        if (std::none_of (std::begin (switches), std::end (switches), [&option] (const Switch& entry) { return option == entry.name; }))
            ++i;
    }

    if (help)
        return true;

    if (bankReport)
    {
        if (demo || ! scriptPath.empty() || ! program.empty() || coreOnly)
        {
            error = "--bank-report plays its own phrase on every factory program: give no --demo, --script, --program or --core-only";
            return false;
        }

        return true;
    }

    if (demo == ! scriptPath.empty())
    {
        error = "give either --demo or --script <file>";
        return false;
    }

    return true;
}

bool ToolOptions::loadPerformance (Performance& performance, std::string& error) const
{
    if (demo)
        return Performance::parse (Performance::demoScript(), sampleRate, performance, error);

    std::ifstream file (scriptPath);
    std::stringstream text;
    text << file.rdbuf();

    if (! file)
    {
        error = "cannot read " + scriptPath;
        return false;
    }

    if (! Performance::parse (text.str(), sampleRate, performance, error))
    {
        error = scriptPath + ", " + error;
        return false;
    }

    return true;
}

std::unique_ptr<juce::XmlElement> ToolOptions::loadProgram (std::string& error) const
{
    if (program.empty() || isDigits (program))
    {
        const auto number = program.empty() ? 0 : (program.size() > 3 ? -1 : std::stoi (program));

        if (const auto* tree = factoryProgram (number))
            return std::make_unique<juce::XmlElement> (*tree);

        error = "--program " + program + ": no factory program (0.." + std::to_string (ProgramBank::numFactorySlots - 1) + ")";
        return nullptr;
    }

    auto tree = CheckedXml::parseFile (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (program.c_str())),
                                       XmlKind::programFile).root;

    if (! ProgramTree::isProgramTree (tree.get()))
    {
        error = "--program " + program + ": cannot read a program from this file";
        return nullptr;
    }

    return tree;
}
}
