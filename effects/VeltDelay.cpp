#include "effects/VeltDelay.h"

#include <cmath>
#include <iterator>

namespace
{
constexpr ParameterInfo delayParameters[] = {
    { "Bypass",   "Bypass",   "",    ParameterInfo::onOff,       0.0f,     1.0f,     0.0f, 1.0f,   0.0f },
    { "Time",     "Time",     "sec", ParameterInfo::continuous,  0.001f,   2.0f,     0.25f, 0.001f, 0.0f },
    { "Depth",    "Depth",    "",    ParameterInfo::continuous,  0.0f,    10.0f,     2.5f, 0.1f,   0.0f },
    { "Lowpass",  "Lowpass",  "Hz",  ParameterInfo::continuous, 10.0f, 20000.0f, 20000.0f, 10.0f,  0.0f },
    { "Highpass", "Highpass", "Hz",  ParameterInfo::continuous, 10.0f, 20000.0f,    10.0f, 10.0f,  0.0f },
    { "Wet/Dry",  "WetDry",   "",    ParameterInfo::continuous,  0.0f,    10.0f,     3.0f, 0.1f,   0.0f },
};

static_assert (std::size (delayParameters) == VeltDelay::numParameters);
}

VeltDelay::VeltDelay()
    : TableEffect (delayParameters, numParameters)
{
    setName ("VELT Delay");

    setDefaults();
}

VeltDelay::~VeltDelay() = default;

void VeltDelay::queueFilter (Coefficients& target, bool isHighpass, float cutoff, uint32_t sampleOffset)
{
    const auto frequency = std::min ((double) cutoff, maxCutoffShare * sampleRate);
    const auto t = std::tan (juce::MathConstants<double>::pi * frequency / sampleRate);
    const auto g = (1.0 - t) / (1.0 + t);
    const auto b = isHighpass ? (1.0 + g) / 2.0 : (1.0 - g) / 2.0;

    pushEvent (&target.a1, (float) g, sampleOffset);
    pushEvent (&target.a2, 0.0f, sampleOffset);
    pushEvent (&target.b0, (float) b, sampleOffset);
    pushEvent (&target.b1, (float) (isHighpass ? -b : b), sampleOffset);
    pushEvent (&target.b2, 0.0f, sampleOffset);
}

void VeltDelay::setParameter (uint32_t index, uint32_t sampleOffset, float value)
{
    if (! storeValue (index, value))
        return;

    switch (index)
    {
        case bypass:   pushEvent (&bypassLevel.target, bypassTarget (value), sampleOffset); break;
        case time:     pushEvent (&delaySamples.target, (float) std::trunc (sampleRate * value), sampleOffset); break;
        case depth:    pushEvent (&feedback.target, value * 0.099f, sampleOffset); break;
        case lowpass:  queueFilter (lowpassCoefficients, false, value, sampleOffset); break;
        case highpass: queueFilter (highpassCoefficients, true, value, sampleOffset); break;
        case wetDry:   pushEvent (&wetLevel.target, value * 0.1f, sampleOffset); break;
        default:       break;
    }
}

void VeltDelay::prepare (double newSampleRate)
{
    OrvofxCore::prepare (newSampleRate);

    // Doubling from 2 until two seconds and the interpolation's extra frame fit.
    const auto needed = 2u + (uint32_t) (2.0 * sampleRate);
    uint32_t frames = 2;

    while (frames <= needed)
        frames *= 2;

    size = frames;
    buffer.assign (2 * (size_t) size, 0.0f);

    setParameter (time, 0, getParameter (time));

    const auto k = smoothingCoefficient (parameterSmoothingRate);
    bypassLevel.k = feedback.k = wetLevel.k = k;
    delaySamples.k = smoothingCoefficient (0.2);

    reset();
}

void VeltDelay::reset()
{
    feedback.current = 0.0f;
    wetLevel.current = 0.0f;
    bypassLevel.current = 1.0f;
    std::fill (buffer.begin(), buffer.end(), 0.0f);

    applyQueuedEvents();
    reapplyAllParameters();
    delaySamples.current = 0.0f;
    histories = {};
    applyQueuedEvents();
}

float VeltDelay::filter (const Coefficients& hp, const Coefficients& lp, FilterHistory& h, float delayed) noexcept
{
    const auto high = hp.b0 * delayed + hp.b1 * h.delayedIn + hp.a1 * h.highpassOut;
    const auto low = lp.b0 * high + lp.b1 * h.highpassOut + lp.a1 * h.lowpassOut;

    h.delayedIn = delayed;
    h.highpassOut = high;
    h.lowpassOut = low;
    return low;
}

void VeltDelay::process (const float* inL, const float* inR, float* outL, float* outR, int numSamples)
{
    if (buffer.empty())
    {
        processUnprepared (outL, outR, numSamples);
        return;
    }

    const auto forcedBypass = getForcedBypassFloor();
    const auto sizeMask = size - 1;
    float* const left = buffer.data();
    float* const right = left + size;

    for (int chunkStart = 0; chunkStart < numSamples; chunkStart += eventChunk)
    {
        applyEventsDue ((uint32_t) chunkStart);
        const auto chunkEnd = std::min (numSamples, chunkStart + eventChunk);

        // Local copies between event points: the compiler cannot tell that the sample
        // buffers never alias this object, and would otherwise reload every field per sample.
        auto b = bypassLevel;
        auto fb = feedback;
        auto d = delaySamples;
        auto w = wetLevel;
        const auto hp = highpassCoefficients;
        const auto lp = lowpassCoefficients;
        auto historyL = histories[0];
        auto historyR = histories[1];
        auto position = writePosition;

        for (int i = chunkStart; i < chunkEnd; ++i)
        {
            const auto xL = inL[i];
            const auto xR = inR[i];

            const auto whole = (uint32_t) d.current;
            const auto fraction = d.current - (float) whole;
            const auto j = (position - whole) & sizeMask;
            const auto previous = (j - 1) & sizeMask;
            const auto delayedL = left[j] * (1.0f - fraction) + left[previous] * fraction;
            const auto delayedR = right[j] * (1.0f - fraction) + right[previous] * fraction;

            const auto yL = filter (hp, lp, historyL, delayedL);
            const auto yR = filter (hp, lp, historyR, delayedR);

            left[position] = xL + fb.current * yL;
            right[position] = xR + fb.current * yR;

            outL[i] = b.current * xL + (1.0f - b.current) * ((1.0f - w.current) * xL + w.current * yL);
            outR[i] = b.current * xR + (1.0f - b.current) * ((1.0f - w.current) * xR + w.current * yR);

            position = (position + 1) & sizeMask;

            b.advanceAtLeast (forcedBypass);
            fb.advance();
            d.advance();
            w.advance();
        }

        bypassLevel = b;
        feedback = fb;
        delaySamples = d;
        wetLevel = w;
        histories = { historyL, historyR };
        writePosition = position;
    }

    applyQueuedEvents();
}
