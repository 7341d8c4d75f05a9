#pragma once

#include "bench/support/Performance.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

namespace velt::bench
{
/** The command-line options both tools share, and the performance and program they select. */
struct ToolOptions
{
    /** Which tool reads the options: velt-render writes files and plays through the
        processor, velt-bench times the core and repeats. */
    enum class Tool
    {
        render,
        bench
    };

    double sampleRate = 48000.0;
    int blockSize = 256;
    bool demo = false;
    std::string scriptPath;
    std::string outputPath = "velt-render.wav";
    int repeats = 10;
    std::string program; // a factory program number or a program file; empty for factory program 0
    bool coreOnly = false;
    bool bankReport = false;
    bool help = false;

    /** Reads argv; false with a message on an unknown option, a bad value or a bad mix. */
    bool parse (int argc, const char* const* argv, Tool tool, std::string& error);

    /** The demo phrase or the script file's performance at the chosen rate. */
    bool loadPerformance (Performance& performance, std::string& error) const;

    /** The program to start from: --program's factory program or file, else factory program 0;
        null with a message when it names no program. */
    std::unique_ptr<juce::XmlElement> loadProgram (std::string& error) const;
};

}
