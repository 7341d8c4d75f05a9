#pragma once

#include "effects/SmoothedFloat.h"
#include "effects/TableEffect.h"

#include <vector>

/** A stereo chorus: one modulated delay tap per channel, both driven by one
    triangle LFO in opposite phase, mixed with the dry signal up to equal parts.
*/
class VeltChorus final : public TableEffect
{
public:
    enum Parameter : uint32_t { bypass, rate, depth, mix, numParameters };

    VeltChorus();
    ~VeltChorus() override;

    void setParameter (uint32_t index, uint32_t sampleOffset, float value) override;
    void process (const float* inL, const float* inR, float* outL, float* outR, int numSamples) override;
    void reset() override;
    void prepare (double newSampleRate) override;

    /** Frames per delay line; 0 until prepared. */
    uint32_t getLineSize() const noexcept   { return size; }

private:
    SmoothedFloat bypassLevel, mixLevel, depthSamples;
    float lfoIncrement = 0.0f;
    float baseDelay = 0.0f;
    float sweep = 0.0f;
    float lfoPhase = 0.0f;
    std::vector<float> buffer;   // left line, then right line
    uint32_t size = 0;
    uint32_t writePosition = 0;
};
