#pragma once

#include "effects/SmoothedFloat.h"
#include "effects/TableEffect.h"

#include <array>
#include <vector>

/** A stereo feedback delay of up to two seconds whose repeats pass through a
    first-order high-pass and low-pass on their way out and back into the line.
*/
class VeltDelay final : public TableEffect
{
public:
    enum Parameter : uint32_t { bypass, time, depth, lowpass, highpass, wetDry, numParameters };

    /** Filter cutoffs are kept below this share of the sample rate, where the bilinear coefficient stays stable. */
    static constexpr double maxCutoffShare = 0.49;

    VeltDelay();
    ~VeltDelay() override;

    void setParameter (uint32_t index, uint32_t sampleOffset, float value) override;
    void process (const float* inL, const float* inR, float* outL, float* outR, int numSamples) override;
    void reset() override;
    void prepare (double newSampleRate) override;

    /** Frames per delay line; 0 until prepared. */
    uint32_t getLineSize() const noexcept   { return size; }

private:
    struct Coefficients
    {
        float a1 = 0.0f, a2 = 0.0f, b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
    };

    struct FilterHistory
    {
        float delayedIn = 0.0f;    // previous delayed sample, input of the high-pass
        float highpassOut = 0.0f;
        float lowpassOut = 0.0f;
    };

    void queueFilter (Coefficients& target, bool isHighpass, float cutoff, uint32_t sampleOffset);
    static float filter (const Coefficients& highpass, const Coefficients& lowpass, FilterHistory& history, float delayed) noexcept;

    SmoothedFloat bypassLevel, feedback, delaySamples, wetLevel;
    Coefficients highpassCoefficients, lowpassCoefficients;
    std::array<FilterHistory, 2> histories;
    std::vector<float> buffer;   // left line, then right line
    uint32_t size = 0;
    uint32_t writePosition = 0;
};
