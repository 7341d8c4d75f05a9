#include "bench/support/ToolOptions.h"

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
}

bool ToolOptions::parse (int argc, const char* const* argv, bool allowOutput, bool allowRepeats, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string option (argv[i]);
        const bool hasValue = i + 1 < argc;
        double number = 0.0;

        if (option == "--demo")
        {
            demo = true;
        }
        else if (option == "--rate" && hasValue && readNumber (argv[i + 1], 8000.0, 384000.0, number))
        {
            sampleRate = number;
            ++i;
        }
        else if (option == "--block" && hasValue && readNumber (argv[i + 1], 1.0, 8192.0, number) && number == static_cast<int> (number))
        {
            blockSize = static_cast<int> (number);
            ++i;
        }
        else if (option == "--script" && hasValue)
        {
            scriptPath = argv[++i];
        }
        else if (allowOutput && option == "--output" && hasValue)
        {
            outputPath = argv[++i];
        }
        else if (allowRepeats && option == "--repeat" && hasValue && readNumber (argv[i + 1], 1.0, 10000.0, number) && number == static_cast<int> (number))
        {
            repeats = static_cast<int> (number);
            ++i;
        }
        else
        {
            error = "bad option or value: " + option;
            return false;
        }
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
}
