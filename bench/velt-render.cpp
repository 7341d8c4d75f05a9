// Renders a scripted MIDI performance through the engine into a 32-bit float WAV file.
//   velt-render (--demo | --script <file>) [--rate <hz>] [--block <samples>] [--output <file.wav>]

#include "bench/support/PerformanceRenderer.h"
#include "bench/support/ToolOptions.h"
#include "bench/support/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

int main (int argc, char** argv)
{
    velt::bench::ToolOptions options;
    velt::bench::Performance performance;
    std::string error;

    if (! options.parse (argc, argv, true, false, error) || ! options.loadPerformance (performance, error))
    {
        std::fprintf (stderr, "velt-render: %s\n"
                              "usage: velt-render (--demo | --script <file>) [--rate <hz>] [--block <samples>] [--output <file.wav>]\n",
                      error.c_str());
        return 2;
    }

    auto core = std::make_unique<VeltCore>();
    velt::bench::PerformanceRenderer::prepareCore (*core, options.sampleRate);

    std::vector<float> left, right;
    velt::bench::PerformanceRenderer (*core, options.blockSize).render (performance, left, right);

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
