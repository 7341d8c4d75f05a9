#include "bench/support/SignalMeasures.h"

#include <algorithm>
#include <cmath>

namespace velt::bench
{
namespace
{
/** Power of the windowed samples' spectrum at one frequency (Goertzel). */
double powerAt (const std::vector<double>& windowed, double sampleRate, double hz)
{
    const double coefficient = 2.0 * std::cos (2.0 * M_PI * hz / sampleRate);
    double previous = 0.0, beforePrevious = 0.0;

    for (const double x : windowed)
    {
        const double current = x + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }

    return std::max (0.0, previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious);
}
}

double levelDb (const std::vector<float>& left, const std::vector<float>& right, size_t start, size_t end)
{
    end = std::min ({ end, left.size(), right.size() });
    double sum = 0.0;

    for (size_t i = start; i < end; ++i)
        sum += static_cast<double> (left[i]) * left[i] + static_cast<double> (right[i]) * right[i];

    const double meanSquare = end > start ? sum / (2.0 * static_cast<double> (end - start)) : 0.0;
    return meanSquare > 1.0e-20 ? 10.0 * std::log10 (meanSquare) : -200.0;
}

double pitchOffsetCents (const std::vector<float>& signal, size_t start, size_t end, double sampleRate, double expectedHz)
{
    end = std::min (end, signal.size());

    if (end <= start + 1)
        return 0.0;

    std::vector<double> windowed;

    for (size_t i = start; i < end; ++i)
    {
        const double phase = static_cast<double> (i - start) / static_cast<double> (end - start - 1);
        windowed.push_back (signal[i] * 0.5 * (1.0 - std::cos (2.0 * M_PI * phase)));
    }

    // The band: half a semitone each way, and at least three times the main lobe's half width.
    const double seconds = static_cast<double> (end - start) / sampleRate;
    const double halfWidth = std::max (expectedHz * (std::exp2 (0.5 / 12.0) - 1.0), 6.0 / seconds);
    const double step = 0.05 / seconds;
    double power = 0.0, weighted = 0.0;

    for (double hz = expectedHz - halfWidth; hz <= expectedHz + halfWidth; hz += step)
    {
        const double p = powerAt (windowed, sampleRate, hz);
        power += p;
        weighted += p * hz;
    }

    return power > 0.0 ? 1200.0 * std::log2 (weighted / power / expectedHz) : 0.0;
}
}
