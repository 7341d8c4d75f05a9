#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>

/** The one-channel audio visualiser of the roots and the live view. JUCE's visualiser repaints at
    its refresh rate whether anything arrived or not; this one repaints only when a pushed block
    can change its picture: a block with sound in it, or silence while sound is still in the
    history it shows. A silent, idle view costs no painting. */
class VisualiserView : public juce::AudioVisualiserComponent
{
public:
    /** A history of historyBlocks columns, each summing the base's samples per block. */
    explicit VisualiserView (int historyBlocks);

    /** [audio thread] Pushes the block's first channel. Never allocates or locks. */
    void pushBlock (const juce::AudioBuffer<float>& block) noexcept;

    /** [message thread] Empties the history and shows it empty. */
    void clearHistory();

    /** Quieter samples draw as silence: under a tenth of a pixel at any height the views use. */
    static constexpr float silenceLevel = 1.0e-4f;

private:
    void timerCallback() override;

    const int historySamples;
    int silentSamples;                       // audio thread only
    std::atomic<bool> pictureChanged { true };
};
