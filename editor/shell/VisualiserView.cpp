#include "editor/shell/VisualiserView.h"

#include <algorithm>

VisualiserView::VisualiserView (int historyBlocks)
    : juce::AudioVisualiserComponent (1),
      // One column more than shown: a partly summed column can still hold sound.
      historySamples ((historyBlocks + 1) * getSamplesPerBlock()),
      silentSamples (historySamples)
{
    setBufferSize (historyBlocks);
}

void VisualiserView::pushBlock (const juce::AudioBuffer<float>& block) noexcept
{
    const auto numSamples = block.getNumSamples();
    const auto level = block.getNumChannels() > 0 ? block.getMagnitude (0, 0, numSamples) : 0.0f;
    const auto soundInHistory = silentSamples < historySamples;

    if (level >= silenceLevel)
        silentSamples = 0;
    else
        silentSamples = std::min (historySamples, silentSamples + numSamples);

    pushBuffer (block);

    if (soundInHistory || silentSamples == 0)
        pictureChanged.store (true, std::memory_order_release);
}

void VisualiserView::clearHistory()
{
    clear();
    repaint();
}

void VisualiserView::timerCallback()
{
    if (pictureChanged.exchange (false, std::memory_order_acquire))
        repaint();
}
