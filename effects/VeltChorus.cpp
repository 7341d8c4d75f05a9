#include "effects/VeltChorus.h"

#include <cmath>
#include <iterator>

namespace
{
constexpr ParameterInfo chorusParameters[] = {
    { "Bypass", "Bypass", "", ParameterInfo::onOff,      0.0f,  1.0f, 0.0f, 1.0f,  0.0f },
    { "Rate",   "Rate",   "Hz", ParameterInfo::continuous, 0.02f, 10.0f, 1.0f, 0.02f, 0.0f },
    { "Depth",  "Depth",  "", ParameterInfo::continuous, 0.0f, 10.0f, 7.0f, 0.1f,  0.0f },
    { "Mix",    "Mix",    "", ParameterInfo::continuous, 0.0f, 10.0f, 10.0f, 0.1f, 0.0f },
};

static_assert (std::size (chorusParameters) == VeltChorus::numParameters);

float readInterpolated (const float* line, uint32_t sizeMask, uint32_t position, float delay) noexcept
{
    const auto whole = (uint32_t) delay;
    const auto fraction = delay - (float) whole;
    const auto j = (position - whole) & sizeMask;
    return line[j] * (1.0f - fraction) + line[(j - 1) & sizeMask] * fraction;
}
}

VeltChorus::VeltChorus()
    : TableEffect (chorusParameters, numParameters)
{
    setName ("VELT Chorus");

    setDefaults();
}

VeltChorus::~VeltChorus() = default;

void VeltChorus::setParameter (uint32_t index, uint32_t sampleOffset, float value)
{
    if (! storeValue (index, value))
        return;

    switch (index)
    {
        case bypass: pushEvent (&bypassLevel.target, bypassTarget (value), sampleOffset); break;
        case rate:   pushEvent (&lfoIncrement, (float) (2.0 * value / sampleRate), sampleOffset); break;
        case depth:  pushEvent (&depthSamples.target, value * 0.1f * sweep, sampleOffset); break;
        case mix:    pushEvent (&mixLevel.target, value * 0.05f, sampleOffset); break;
        default:     break;
    }
}

void VeltChorus::prepare (double newSampleRate)
{
    OrvofxCore::prepare (newSampleRate);
    baseDelay = (float) (sampleRate * 0.0016);
    sweep = (float) (sampleRate * 0.0084);

    // Squaring from 2 gives 4, 16, 256 or 65536 frames, always above the 10 ms of the longest tap.
    const auto needed = 2u + (uint32_t) (0.01 * sampleRate);
    uint64_t frames = 2;

    while (frames <= needed)
        frames *= frames;

    size = (uint32_t) frames;
    buffer.assign (2 * (size_t) size, 0.0f);

    setParameter (rate, 0, getParameter (rate));

    const auto k = smoothingCoefficient (parameterSmoothingRate);
    bypassLevel.k = mixLevel.k = depthSamples.k = k;

    reset();
}

void VeltChorus::reset()
{
    lfoPhase = 0.0f;
    bypassLevel.current = 1.0f;
    depthSamples.current = 1.0f;
    mixLevel.current = 0.0f;
    std::fill (buffer.begin(), buffer.end(), 0.0f);

    applyQueuedEvents();
    reapplyAllParameters();
    applyQueuedEvents();
}

void VeltChorus::process (const float* inL, const float* inR, float* outL, float* outR, int numSamples)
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

        // Local copies between event points, so that stores to the outputs, which the
        // compiler must assume may alias this object, do not force a reload per sample.
        auto b = bypassLevel;
        auto depth = depthSamples;
        auto m = mixLevel;
        const auto increment = lfoIncrement;
        const auto base = baseDelay;
        auto phase = lfoPhase;
        auto position = writePosition;

        for (int i = chunkStart; i < chunkEnd; ++i)
        {
            const auto xL = inL[i];
            const auto xR = inR[i];

            auto p = phase + increment;

            if (p >= 1.0f)
                p -= 2.0f;

            phase = p;
            const auto tri = std::abs (p);

            left[position] = xL;
            right[position] = xR;

            const auto wetL = readInterpolated (left, sizeMask, position, base + depth.current * tri);
            const auto wetR = readInterpolated (right, sizeMask, position, base + depth.current * (1.0f - tri));

            const auto mixL = (1.0f - m.current) * xL + m.current * wetL;
            const auto mixR = (1.0f - m.current) * xR + m.current * wetR;

            outL[i] = b.current * xL + (1.0f - b.current) * mixL;
            outR[i] = b.current * xR + (1.0f - b.current) * mixR;

            position = (position + 1) & sizeMask;

            b.advanceAtLeast (forcedBypass);
            depth.advance();
            m.advance();
        }

        bypassLevel = b;
        depthSamples = depth;
        mixLevel = m;
        lfoPhase = phase;
        writePosition = position;
    }

    applyQueuedEvents();
}
