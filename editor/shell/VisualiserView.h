#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <memory>
#include <vector>

/** The one-channel audio visualiser of the roots and the live view.

    JUCE's visualiser keeps its levels in plain floats that the audio thread writes while paint
    reads them, and repaints at its refresh rate whether anything arrived or not. This one keeps
    the levels in atomics, draws them with the base's channel painting, and repaints only when a
    pushed block can change the picture: a block with sound in it, or silence while sound is
    still in the history it shows. A silent, idle view costs no painting.

    Push blocks only through pushBlock: the base's own push functions fill levels this view does
    not draw. */
class VisualiserView : public juce::AudioVisualiserComponent
{
public:
    /** A history of historyBlocks columns, each the range of the base's samples per block. */
    explicit VisualiserView (int historyBlocks);

    /** [audio thread] Pushes the block's first channel. Never allocates or locks. */
    void pushBlock (const juce::AudioBuffer<float>& block) noexcept;

    /** [message thread] Empties the history and shows it empty. */
    void clearHistory();

    void paint (juce::Graphics& g) override;

    /** Quieter samples draw as silence: under a tenth of a pixel at any height the views use. */
    static constexpr float silenceLevel = 1.0e-4f;

private:
    struct Column
    {
        std::atomic<float> low { 0.0f };
        std::atomic<float> high { 0.0f };
    };

    void timerCallback() override;

    const int numColumns;
    const int historySamples;
    std::unique_ptr<Column[]> columns;
    std::atomic<int> newestColumn { 0 };
    std::atomic<bool> pictureChanged { true };

    // Audio thread only.
    juce::Range<float> gathering;
    int samplesLeftInColumn = 0;
    int silentSamples;

    std::vector<juce::Range<float>> shown; // message thread only: what paint draws
};
