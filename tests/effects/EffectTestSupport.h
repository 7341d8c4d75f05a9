#pragma once

#include "effects/OrvofxCore.h"

#include <cmath>
#include <random>
#include <vector>

namespace velt::test
{
/** One stereo signal of an effect test. */
struct Stereo
{
    explicit Stereo (size_t length = 0) : left (length, 0.0f), right (length, 0.0f) {}

    size_t size() const noexcept { return left.size(); }

    std::vector<float> left, right;
};

inline Stereo makeNoise (size_t length, float amplitude, uint32_t seed)
{
    Stereo s (length);
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);

    for (size_t i = 0; i < length; ++i)
    {
        s.left[i] = dist (random);
        s.right[i] = dist (random);
    }

    return s;
}

inline Stereo makeSine (size_t length, double frequency, double sampleRate, float amplitude)
{
    Stereo s (length);

    for (size_t i = 0; i < length; ++i)
        s.left[i] = s.right[i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (double) i / sampleRate);

    return s;
}

/** Runs the signal through the effect in blocks of blockSize samples, separate output buffers. */
inline Stereo render (OrvofxCore& effect, const Stereo& input, int blockSize = 512)
{
    Stereo output (input.size());

    for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
    {
        const auto n = (int) std::min ((size_t) blockSize, input.size() - start);
        effect.process (input.left.data() + start, input.right.data() + start,
                        output.left.data() + start, output.right.data() + start, n);
    }

    return output;
}

inline float maxAbsDifference (const std::vector<float>& a, const std::vector<float>& b, size_t from = 0, size_t to = SIZE_MAX)
{
    float worst = 0.0f;

    for (size_t i = from; i < std::min ({ to, a.size(), b.size() }); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));

    return worst;
}

inline double rms (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;

    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];

    return std::sqrt (sum / (double) (to - from));
}

constexpr double testRate = 44100.0;
}
