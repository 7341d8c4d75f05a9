#include "editor/shell/VisualiserView.h"

#include <algorithm>

VisualiserView::VisualiserView (int historyBlocks)
    : juce::AudioVisualiserComponent (1),
      numColumns (std::max (1, historyBlocks)),
      // One column more than shown: the column being gathered can still hold sound.
      historySamples ((numColumns + 1) * getSamplesPerBlock()),
      columns (std::make_unique<Column[]> ((size_t) numColumns)),
      silentSamples (historySamples),
      shown ((size_t) numColumns)
{
    setBufferSize (numColumns);
}

void VisualiserView::pushBlock (const juce::AudioBuffer<float>& block) noexcept
{
    const auto numSamples = block.getNumSamples();

    if (block.getNumChannels() == 0 || numSamples <= 0)
        return;

    const auto* samples = block.getReadPointer (0);
    auto newest = newestColumn.load (std::memory_order_relaxed);

    for (int i = 0; i < numSamples; ++i)
    {
        if (--samplesLeftInColumn <= 0)
        {
            newest = (newest + 1) % numColumns;
            columns[(size_t) newest].low.store (gathering.getStart(), std::memory_order_relaxed);
            columns[(size_t) newest].high.store (gathering.getEnd(), std::memory_order_relaxed);
            newestColumn.store (newest, std::memory_order_release);
            samplesLeftInColumn = getSamplesPerBlock();
            gathering = { samples[i], samples[i] };
        }
        else
        {
            gathering = gathering.getUnionWith (samples[i]);
        }
    }

    const auto level = block.getMagnitude (0, 0, numSamples);
    const auto soundInHistory = silentSamples < historySamples;

    if (level >= silenceLevel)
        silentSamples = 0;
    else
        silentSamples = std::min (historySamples, silentSamples + numSamples);

    if (soundInHistory || silentSamples == 0)
        pictureChanged.store (true, std::memory_order_release);
}

void VisualiserView::clearHistory()
{
    for (int i = 0; i < numColumns; ++i)
    {
        columns[(size_t) i].low.store (0.0f, std::memory_order_relaxed);
        columns[(size_t) i].high.store (0.0f, std::memory_order_relaxed);
    }

    repaint();
}

void VisualiserView::paint (juce::Graphics& g)
{
    const auto newest = newestColumn.load (std::memory_order_acquire);

    for (int i = 0; i < numColumns; ++i)
        shown[(size_t) i] = { columns[(size_t) i].low.load (std::memory_order_relaxed),
                              columns[(size_t) i].high.load (std::memory_order_relaxed) };

    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colours::white);
    paintChannel (g, getLocalBounds().toFloat(), shown.data(), numColumns, newest);
}

void VisualiserView::timerCallback()
{
    if (pictureChanged.exchange (false, std::memory_order_acquire))
        repaint();
}
