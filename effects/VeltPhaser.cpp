#include "effects/VeltPhaser.h"

#include <iterator>

namespace
{
constexpr ParameterInfo phaserParameters[] = {
    { "Bypass",   "Bypass",   "",   ParameterInfo::onOff,        0.0f,  1.0f, 0.0f, 1.0f,  0.0f },
    { "Stereo",   "Stereo",   "",   ParameterInfo::continuous,   0.0f, 10.0f, 2.5f, 0.1f,  0.0f },
    { "Speed",    "Speed",    "Hz", ParameterInfo::continuous,  0.02f, 10.0f, 1.0f, 0.02f, 0.0f },
    { "Feedback", "Feedback", "",   ParameterInfo::continuous, -10.0f, 10.0f, 5.0f, 0.1f,  0.0f },
    { "Lowpass",  "Lowpass",  "",   ParameterInfo::continuous,   0.0f, 10.0f, 2.0f, 0.1f,  0.0f },
    { "Wet/Dry",  "WetDry",   "",   ParameterInfo::continuous, -10.0f, 10.0f, 5.0f, 0.1f,  0.0f },
};

static_assert (std::size (phaserParameters) == VeltPhaser::numParameters);

float wrapPhase (float p) noexcept
{
    return p >= 1.0f ? p - 2.0f : p;
}

float sweepCoefficient (float phase) noexcept
{
    return juce::jlimit (-1.0f, 1.0f, 0.9375f - 0.1875f * phase * phase);
}
}

float VeltPhaser::Channel::runStages (float input, float a) noexcept
{
    auto u = input;

    for (size_t stage = 1; stage < allPass.size(); ++stage)
    {
        const auto y = (a * allPass[stage] + allPass[stage - 1]) - a * u;   // the input-independent part first: a shorter dependency chain
        allPass[stage - 1] = u;
        u = y;
    }

    allPass.back() = u;
    return u;
}

VeltPhaser::VeltPhaser()
    : TableEffect (phaserParameters, numParameters)
{
    setName ("VELT Phaser");

    setDefaults();
}

VeltPhaser::~VeltPhaser() = default;

void VeltPhaser::wetDryLevels (float w, float& wet, float& dry) noexcept
{
    if (w < -5.0f)      { wet = (w - 10.0f) * 0.05f;  dry = w * 0.15f + 1.5f; }
    else if (w < 0.0f)  { wet = w * 0.15f;            dry = w * 0.05f + 1.0f; }
    else if (w < 5.0f)  { wet = w * 0.15f;            dry = (20.0f - w) * 0.05f; }
    else                { wet = w * 0.05f + 0.5f;     dry = (10.0f - w) * 0.15f; }
}

void VeltPhaser::queueWetDry (uint32_t sampleOffset)
{
    float wet = 0.0f, dry = 1.0f;

    if (storedValue (bypass) < 0.5f)
        wetDryLevels (storedValue (wetDry), wet, dry);

    pushEvent (&wetTarget, wet, sampleOffset);
    pushEvent (&dryTarget, dry, sampleOffset);
}

void VeltPhaser::setParameter (uint32_t index, uint32_t sampleOffset, float value)
{
    if (! storeValue (index, value))
        return;

    switch (index)
    {
        case bypass:
        case wetDry:   queueWetDry (sampleOffset); break;
        case stereo:   pushEvent (&stereoOffset.target, value * 0.1f, sampleOffset); break;
        case speed:    pushEvent (&lfoIncrement, (float) (2.0 * value / sampleRate), sampleOffset); break;
        case feedback: pushEvent (&feedbackGain.target, juce::jlimit (-maxFeedback, maxFeedback, value * 0.1f), sampleOffset); break;
        case lowpass:  pushEvent (&lowpassCoefficient.target, value * 0.1f, sampleOffset); break;
        default:       break;
    }
}

void VeltPhaser::prepare (double newSampleRate)
{
    OrvofxCore::prepare (newSampleRate);
    setParameter (speed, 0, getParameter (speed));

    const auto k = smoothingCoefficient (parameterSmoothingRate);
    stereoOffset.k = feedbackGain.k = lowpassCoefficient.k = levelK = k;

    reset();
}

void VeltPhaser::reset()
{
    lfoPhase = 0.0f;
    channels = {};
    stereoOffset.current = feedbackGain.current = lowpassCoefficient.current = 0.0f;
    wetLevel = dryLevel = 0.0f;

    applyQueuedEvents();
    reapplyAllParameters();
    applyQueuedEvents();
}

void VeltPhaser::process (const float* inL, const float* inR, float* outL, float* outR, int numSamples)
{
    const bool forcedBypass = isForcedBypass();

    for (int chunkStart = 0; chunkStart < numSamples; chunkStart += eventChunk)
    {
        applyEventsDue ((uint32_t) chunkStart);
        const auto chunkEnd = std::min (numSamples, chunkStart + eventChunk);
        const auto wetGoal = forcedBypass ? 0.0f : wetTarget;
        const auto dryGoal = forcedBypass ? 1.0f : dryTarget;

        // Local copies between event points, so that stores to the outputs, which the
        // compiler must assume may alias this object, do not force a reload per sample.
        auto left = channels[0];
        auto right = channels[1];
        auto stereo = stereoOffset;
        auto fb = feedbackGain;
        auto c = lowpassCoefficient;
        auto wet = wetLevel;
        auto dry = dryLevel;
        const auto k = levelK;
        const auto increment = lfoIncrement;
        auto phase = lfoPhase;

        for (int i = chunkStart; i < chunkEnd; ++i)
        {
            const auto xL = inL[i];
            const auto xR = inR[i];

            stereo.advance();
            fb.advance();
            c.advance();
            dry = dry * k + (1.0f - k) * dryGoal;
            wet = wet * k + (1.0f - k) * wetGoal;

            const auto p = wrapPhase (phase + increment);
            phase = p;
            const auto pR = wrapPhase (p + stereo.current);

            const auto yL = left.allPass.back();
            const auto yR = right.allPass.back();
            outL[i] = juce::jlimit (-1.0f, 1.0f, dry * xL + wet * yL);
            outR[i] = juce::jlimit (-1.0f, 1.0f, dry * xR + wet * yR);

            left.lowpass = yL * (1.0f - c.current) + left.lowpass * c.current;
            right.lowpass = yR * (1.0f - c.current) + right.lowpass * c.current;

            left.runStages (xL + fb.current * left.lowpass, sweepCoefficient (p));
            right.runStages (xR + fb.current * right.lowpass, sweepCoefficient (pR));
        }

        channels = { left, right };
        stereoOffset = stereo;
        feedbackGain = fb;
        lowpassCoefficient = c;
        wetLevel = wet;
        dryLevel = dry;
        lfoPhase = phase;
    }

    applyQueuedEvents();
}
