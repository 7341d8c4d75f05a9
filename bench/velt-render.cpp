// Renders a scripted MIDI performance into a 32-bit float WAV file, through the application's
// processor (core, effects, output limit) or the bare core; or reports on the factory bank.

#include "bench/render/BankReport.h"
#include "bench/render/ProcessorRenderer.h"
#include "bench/support/PerformanceRenderer.h"
#include "bench/support/ToolOptions.h"
#include "bench/support/WavFile.h"
#include "programs/ProgramBank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace
{
constexpr const char* usage =
    "usage: velt-render (--demo | --script <file>) [--program <n | file.veltprog>] [--core-only]\n"
    "                   [--rate <hz>] [--block <samples>] [--output <file.wav>]\n"
    "       velt-render --bank-report [--rate <hz>] [--block <samples>]\n"
    "       velt-render --help\n";

constexpr const char* help =
    "\n"
    "Plays a performance through the application's processor (the core, the five effects and\n"
    "the output limit) and writes it to a 32-bit float WAV file (default velt-render.wav).\n"
    "\n"
    "  --demo               the built-in phrase on a few factory programs\n"
    "  --script <file>      a performance script (below)\n"
    "  --program <n|file>   the program to start with: factory program 0..127 or a .veltprog\n"
    "                       file (default: factory program 0)\n"
    "  --core-only          the bare synthesis core: no effects, no output limit\n"
    "  --rate <hz>          sample rate, 8000..384000 (default 48000)\n"
    "  --block <samples>    block size, 1..8192 (default 256)\n"
    "  --bank-report        plays one wind phrase on every factory program and prints a row each\n"
    "\n"
    "Script lines, times in seconds (blank lines and lines starting with # are skipped):\n"
    "  <time> on <note> <velocity 1..127>     <time> off <note>\n"
    "  <time> cc <number 0..95> <value>       <time> pressure <value>\n"
    "  <time> bend <-8192..8191>              <time> program <factory program 0..127>\n"
    "  <time> param <id or index> <value>     a raw value, or the parameter's text (LPF12, On)\n"
    "  <time> end\n"
    "Factory programs are silent without breath: send controller 2 (its LSB on 34 first).\n"
    "A bad option, program or script line writes nothing and exits with code 2.\n";

int refuse (const std::string& error)
{
    std::fprintf (stderr, "velt-render: %s\n%s", error.c_str(), usage);
    return 2;
}

int printBankReport (const velt::bench::ToolOptions& options)
{
    velt::bench::ProcessorRenderer renderer (options.sampleRate, options.blockSize);
    std::vector<velt::bench::BankRow> rows;

    for (int slot = 0; slot < ProgramBank::numFactorySlots; ++slot)
        rows.push_back (velt::bench::measureFactoryProgram (renderer, slot));

    std::fputs (velt::bench::formatBankReport (rows, makeFactoryRecipes()).c_str(), stdout);
    return 0;
}
}

int main (int argc, char** argv)
{
    velt::bench::ToolOptions options;
    velt::bench::Performance performance;
    std::string error;

    if (! options.parse (argc, argv, velt::bench::ToolOptions::Tool::render, error))
        return refuse (error);

    if (options.help)
    {
        std::printf ("%s%s", usage, help);
        return 0;
    }

    if (options.bankReport)
        return printBankReport (options);

    const auto program = options.loadProgram (error);

    if (program == nullptr || ! options.loadPerformance (performance, error))
        return refuse (error);

    std::vector<float> left, right;

    if (options.coreOnly)
    {
        auto core = std::make_unique<VeltCore>();
        velt::bench::PerformanceRenderer::prepareCore (*core, options.sampleRate);
        velt::bench::PerformanceRenderer renderer (*core, options.blockSize);
        renderer.selectProgram (*program);
        renderer.render (performance, left, right);
    }
    else
    {
        velt::bench::ProcessorRenderer renderer (options.sampleRate, options.blockSize);
        renderer.selectProgram (*program);
        renderer.restart();
        renderer.render (performance, left, right);
    }

    if (! velt::bench::writeFloatWav (options.outputPath, options.sampleRate, left, right, error))
    {
        std::fprintf (stderr, "velt-render: %s\n", error.c_str());
        return 1;
    }

    float peak = 0.0f;
    for (const auto* channel : { &left, &right })
        for (const float sample : *channel)
            peak = std::max (peak, std::abs (sample));

    std::error_code ignored;
    const auto path = std::filesystem::absolute (options.outputPath, ignored);
    const auto seconds = static_cast<double> (left.size()) / options.sampleRate;

    if (peak > 0.0f)
        std::printf ("%s: %.3f s, peak %.4f (%.1f dBFS)\n", path.c_str(), seconds, peak, 20.0 * std::log10 (peak));
    else
        std::printf ("%s: %.3f s, peak 0 (silent)\n", path.c_str(), seconds);

    return 0;
}
