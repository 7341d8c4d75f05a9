// The standing benchmark of the synthesis core, and a script mode for any performance.
//
//   velt-bench [--headline] [--scenario <name>]... [--rate <hz>]... [--block <samples>]...
//              [--seconds <s>] [--runs <n>] [--no-aliasing]
//     Deterministic scenarios (idle, phrase, heavy, changing; fx-only, the effect chain on the stored
//     phrase output, and phrase+fx, core and chain together) at 44.1, 48, 96 and 192 kHz with
//     blocks of 32, 128 and 512 samples; see bench/README.md for the columns.
//
//   velt-bench (--demo | --script <file>) [--rate <hz>] [--block <samples>] [--repeat <count>]
//     The core's CPU time per second of audio for a scripted performance, on one thread, then
//     the effect chain (every effect on) alone on the stored core output, and core and chain together.

#include "bench/support/StandingBenchmark.h"
#include "bench/support/PerformanceRenderer.h"
#include "bench/support/ToolOptions.h"
#include "effects/EffectChain.h"

#include <cstdio>
#include <ctime>
#include <memory>

namespace
{
double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1.0e-9;
}

void printLoad (const char* what, double audioSeconds, double cpuSeconds)
{
    const auto load = audioSeconds > 0.0 ? cpuSeconds / audioSeconds : 0.0;
    std::printf ("%s: %.4f CPU s: %.6f CPU s per audio s (%.1fx real time)\n",
                 what, cpuSeconds, load, load > 0.0 ? 1.0 / load : 0.0);
}

/** The chain on a copy of the stored core output, block by block; CPU seconds over all repeats. */
double timeEffectsOnly (const std::vector<float>& left, const std::vector<float>& right, const velt::bench::ToolOptions& options)
{
    EffectChain chain;
    chain.prepare (options.sampleRate);
    std::vector<float> l, r;
    double cpuSeconds = 0.0;

    for (int i = 0; i < options.repeats; ++i)
    {
        l = left;
        r = right;
        const auto start = threadCpuSeconds();

        for (size_t s = 0; s < l.size(); s += static_cast<size_t> (options.blockSize))
            chain.process (l.data() + s, r.data() + s, static_cast<int> (std::min (static_cast<size_t> (options.blockSize), l.size() - s)));

        cpuSeconds += threadCpuSeconds() - start;
    }

    return cpuSeconds;
}
}

int runScriptMode (int argc, char** argv)
{
    velt::bench::ToolOptions options;
    velt::bench::Performance performance;
    std::string error;

    if (! options.parse (argc, argv, velt::bench::ToolOptions::Tool::bench, error) || ! options.loadPerformance (performance, error))
    {
        std::fprintf (stderr, "velt-bench: %s\n"
                              "usage: velt-bench (--demo | --script <file>) [--rate <hz>] [--block <samples>] [--repeat <count>]\n",
                      error.c_str());
        return 2;
    }

    auto core = std::make_unique<VeltCore>();
    velt::bench::PerformanceRenderer::prepareCore (*core, options.sampleRate);
    velt::bench::PerformanceRenderer renderer (*core, options.blockSize);
    std::vector<float> left, right;

    double cpuSeconds = 0.0;
    for (int i = 0; i < options.repeats; ++i)
    {
        const auto start = threadCpuSeconds();
        renderer.render (performance, left, right);
        cpuSeconds += threadCpuSeconds() - start;
    }

    const auto audioSeconds = static_cast<double> (performance.lengthSamples) * options.repeats / options.sampleRate;
    const auto load = audioSeconds > 0.0 ? cpuSeconds / audioSeconds : 0.0;

    std::printf ("%.0f Hz, block %d: %.3f s of audio in %.4f CPU s: %.6f CPU s per audio s (%.1fx real time)\n",
                 options.sampleRate, options.blockSize, audioSeconds, cpuSeconds, load, load > 0.0 ? 1.0 / load : 0.0);

    printLoad ("effects only, on the stored core output", audioSeconds, timeEffectsOnly (left, right, options));

    auto fxCore = std::make_unique<VeltCore>();
    velt::bench::PerformanceRenderer::prepareCore (*fxCore, options.sampleRate);
    velt::bench::PerformanceRenderer fxRenderer (*fxCore, options.blockSize);
    EffectChain chain;
    chain.prepare (options.sampleRate);
    const auto runChain = [&chain] (float* l, float* r, int n) { chain.process (l, r, n); };

    double withEffectsSeconds = 0.0;
    for (int i = 0; i < options.repeats; ++i)
    {
        const auto start = threadCpuSeconds();
        fxRenderer.render (performance, left, right, runChain);
        withEffectsSeconds += threadCpuSeconds() - start;
    }

    printLoad ("core + effects", audioSeconds, withEffectsSeconds);
    return 0;
}

int main (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string (argv[i]) == "--demo" || std::string (argv[i]) == "--script")
            return runScriptMode (argc, argv);

    return velt::bench::runStandingBenchmark (argc, argv);
}
