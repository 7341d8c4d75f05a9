#pragma once

#include "effects/SmoothedFloat.h"
#include "effects/TableEffect.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** A stereo reverb on juce::Reverb. Its settings travel through the event ring into a
    parameter record that reaches the reverb at the start of each chunk of at most 256
    samples, so only the audio thread touches the reverb. Note that juce::Reverb scales
    its dry part by 2 and its wet part by 3, so WetDry 0 comes out 6 dB above the input.
*/
class VeltReverb final : public TableEffect
{
public:
    enum Parameter : uint32_t { bypass, size, width, highDamp, wetDry, numParameters };

    static constexpr int maxChunk = 256;

    VeltReverb();
    ~VeltReverb() override;

    void setParameter (uint32_t index, uint32_t sampleOffset, float value) override;
    void process (const float* inL, const float* inR, float* outL, float* outR, int numSamples) override;
    void reset() override;
    void prepare (double newSampleRate) override;

    /** The wetLevel and dryLevel that the wet/dry law gives for a raw WetDry value. */
    static void wetDryLevels (float wetDryValue, float& wet, float& dry) noexcept;

    /** The record as last passed to the reverb. Audio thread, or while audio is stopped. */
    const juce::Reverb::Parameters& getAppliedParameters() const noexcept   { return applied; }

private:
    juce::Reverb::Parameters record;
    juce::Reverb::Parameters applied;
    juce::Reverb reverb;
    SmoothedFloat bypassLevel;
    std::array<float, 2 * maxChunk> scratch {};   // left at 0..255, right at 256..511
};
