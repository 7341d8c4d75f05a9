#pragma once

#include <cstddef>
#include <vector>

namespace velt::bench
{
/** RMS level in dBFS of both channels over the samples [start, end); -200 for silence. */
double levelDb (const std::vector<float>& left, const std::vector<float>& right, size_t start, size_t end);

/** The mean frequency of the fundamental of signal[start, end) against expectedHz, in cents:
    the power-weighted mean frequency of its Hann-windowed spectrum within a band around
    expectedHz (a semitone wide, wider for low notes so that the window's main lobe fits).
    Vibrato and detuned voices count with their mean. */
double pitchOffsetCents (const std::vector<float>& signal, size_t start, size_t end, double sampleRate, double expectedHz);
}
