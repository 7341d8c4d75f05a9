#include "effects/VeltReverb.h"

#include <iterator>

namespace
{
constexpr ParameterInfo reverbParameters[] = {
    { "Bypass",    "Bypass",   "", ParameterInfo::onOff,      0.0f,  1.0f,  0.0f, 1.0f, 0.0f },
    { "Size",      "Size",     "", ParameterInfo::continuous, 0.0f, 10.0f,  3.0f, 0.1f, 0.0f },
    { "Width",     "Width",    "", ParameterInfo::continuous, 0.0f, 10.0f,  5.0f, 0.1f, 0.0f },
    { "High Damp", "HighDamp", "", ParameterInfo::continuous, 0.0f, 10.0f, 10.0f, 0.1f, 0.0f },
    { "Wet/Dry",   "WetDry",   "", ParameterInfo::continuous, 0.0f, 10.0f, 10.0f, 0.1f, 0.0f },
};

static_assert (std::size (reverbParameters) == VeltReverb::numParameters);

bool operator!= (const juce::Reverb::Parameters& a, const juce::Reverb::Parameters& b) noexcept
{
    return a.roomSize != b.roomSize || a.damping != b.damping || a.wetLevel != b.wetLevel
        || a.dryLevel != b.dryLevel || a.width != b.width || a.freezeMode != b.freezeMode;
}
}

VeltReverb::VeltReverb()
    : TableEffect (reverbParameters, numParameters)
{
    applied = reverb.getParameters();
    record.freezeMode = 0.0f;
    setName ("VELT Reverb");

    setDefaults();
}

VeltReverb::~VeltReverb() = default;

void VeltReverb::wetDryLevels (float w, float& wet, float& dry) noexcept
{
    if (w < 5.0f) { wet = w * 0.15f;        dry = (20.0f - w) * 0.05f; }
    else          { wet = w * 0.05f + 0.5f; dry = (10.0f - w) * 0.15f; }
}

void VeltReverb::setParameter (uint32_t index, uint32_t sampleOffset, float value)
{
    if (! storeValue (index, value))
        return;

    switch (index)
    {
        case bypass:   pushEvent (&bypassLevel.target, bypassTarget (value), sampleOffset); break;
        case size:     pushEvent (&record.roomSize, value * 0.1f, sampleOffset); break;
        case width:    pushEvent (&record.width, value * 0.1f, sampleOffset); break;
        case highDamp: pushEvent (&record.damping, value * 0.1f, sampleOffset); break;
        case wetDry:
        {
            float wet = 0.0f, dry = 0.0f;
            wetDryLevels (value, wet, dry);
            pushEvent (&record.wetLevel, wet, sampleOffset);
            pushEvent (&record.dryLevel, dry, sampleOffset);
            break;
        }
        default: break;
    }
}

void VeltReverb::prepare (double newSampleRate)
{
    OrvofxCore::prepare (newSampleRate);
    reverb.setSampleRate (sampleRate);
    bypassLevel.k = smoothingCoefficient (parameterSmoothingRate);
    reset();
}

void VeltReverb::reset()
{
    bypassLevel.current = 1.0f;
    reverb.reset();
    applyQueuedEvents();
}

void VeltReverb::process (const float* inL, const float* inR, float* outL, float* outR, int numSamples)
{
    const auto forcedBypass = getForcedBypassFloor();
    float* const scratchL = scratch.data();
    float* const scratchR = scratchL + maxChunk;

    for (int chunkStart = 0; chunkStart < numSamples; chunkStart += maxChunk)
    {
        const auto m = std::min (maxChunk, numSamples - chunkStart);
        std::copy (inL + chunkStart, inL + chunkStart + m, scratchL);
        std::copy (inR + chunkStart, inR + chunkStart + m, scratchR);

        if (record != applied)
        {
            reverb.setParameters (record);
            applied = record;
        }

        reverb.processStereo (scratchL, scratchR, m);

        // Chunks start at multiples of 64, so event points fall on these sub-chunks' starts.
        static_assert (maxChunk % eventChunk == 0);

        for (int subStart = 0; subStart < m; subStart += eventChunk)
        {
            applyEventsDue ((uint32_t) (chunkStart + subStart));
            auto b = bypassLevel;

            for (int s = subStart; s < std::min (m, subStart + eventChunk); ++s)
            {
                const auto i = chunkStart + s;
                const auto xL = inL[i];
                const auto xR = inR[i];
                outL[i] = scratchL[s] * (1.0f - b.current) + b.current * xL;
                outR[i] = b.current * xR + scratchR[s] * (1.0f - b.current);
                b.advanceAtLeast (forcedBypass);
            }

            bypassLevel = b;
        }
    }

    applyQueuedEvents();
}
