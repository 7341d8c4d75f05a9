#pragma once

#include "bench/support/Performance.h"

#include <string>

namespace velt::bench
{
/** The command-line options both tools share, and the performance they select. */
struct ToolOptions
{
    double sampleRate = 48000.0;
    int blockSize = 256;
    bool demo = false;
    std::string scriptPath;
    std::string outputPath = "velt-render.wav";
    int repeats = 10;

    /** Reads argv; false with a message on an unknown option or a bad value.
        allowOutput and allowRepeats enable --output and --repeat.
    */
    bool parse (int argc, const char* const* argv, bool allowOutput, bool allowRepeats, std::string& error);

    /** The demo phrase or the script file's performance at the chosen rate. */
    bool loadPerformance (Performance& performance, std::string& error) const;
};

}
