// Measures the engine's CPU time per second of audio for a scripted performance, on one thread.
//   velt-bench (--demo | --script <file>) [--rate <hz>] [--block <samples>] [--repeat <count>]

#include "bench/support/PerformanceRenderer.h"
#include "bench/support/ToolOptions.h"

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
}

int main (int argc, char** argv)
{
    velt::bench::ToolOptions options;
    velt::bench::Performance performance;
    std::string error;

    if (! options.parse (argc, argv, false, true, error) || ! options.loadPerformance (performance, error))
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
    return 0;
}
