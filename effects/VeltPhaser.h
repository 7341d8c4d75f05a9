#pragma once

#include "effects/SmoothedFloat.h"
#include "effects/TableEffect.h"

#include <array>

/** A stereo phaser: per channel four first-order all-pass stages swept by one LFO,
    the right sweep offset in phase, feedback through a one-pole low-pass and a
    signed wet/dry control that can invert the wet signal. The output is clamped to ±1.
*/
class VeltPhaser final : public TableEffect
{
public:
    enum Parameter : uint32_t { bypass, stereo, speed, feedback, lowpass, wetDry, numParameters };

    /** The largest feedback gain: the all-pass chain and the low-pass both pass DC at unity,
        so a gain of 1 would put a pole at DC.
    */
    static constexpr float maxFeedback = 0.99f;

    VeltPhaser();
    ~VeltPhaser() override;

    void setParameter (uint32_t index, uint32_t sampleOffset, float value) override;
    void process (const float* inL, const float* inR, float* outL, float* outR, int numSamples) override;
    void reset() override;
    void prepare (double newSampleRate) override;

    /** The wet and dry levels that the wet/dry law gives for a raw WetDry value. */
    static void wetDryLevels (float wetDryValue, float& wet, float& dry) noexcept;

private:
    struct Channel
    {
        std::array<float, 5> allPass {};   // previous chain input, previous outputs of stages 1 to 4
        float lowpass = 0.0f;

        float runStages (float input, float a) noexcept;
    };

    void queueWetDry (uint32_t sampleOffset);

    std::array<Channel, 2> channels;
    float lfoPhase = 0.0f;
    float lfoIncrement = 0.0f;
    SmoothedFloat stereoOffset, feedbackGain, lowpassCoefficient;
    float wetTarget = 0.0f, dryTarget = 0.0f;
    float wetLevel = 0.0f, dryLevel = 0.0f;
    float levelK = 0.0f;
};
