#include "lists/ProgramGrid.h"

#include "processor/VeltAudioProcessor.h"

namespace ProgramGrid
{
namespace
{
constexpr int columns = 3;
constexpr int textInset = 4;
constexpr float fontHeight = 15.0f;
}

int getNumRows (int numPrograms) noexcept
{
    return juce::jmax (0, (numPrograms + columns - 1) / columns);
}

int slotAt (int row, int x, int rowWidth, int numPrograms) noexcept
{
    if (rowWidth <= 0 || ! juce::isPositiveAndBelow (x, rowWidth))
        return -1;

    const auto slot = columns * row + columns * x / rowWidth;
    return row >= 0 && juce::isPositiveAndBelow (slot, numPrograms) ? slot : -1;
}

void paintRow (juce::Graphics& g, VeltAudioProcessor& processor, int row, int width, int height, int outlinedSlot)
{
    const auto numPrograms = processor.getNumPrograms();
    const auto cellWidth = width / columns;
    g.setColour (textColour);
    g.setFont (juce::Font (fontHeight));

    for (int cell = 0; cell < columns; ++cell)
    {
        const auto slot = columns * row + cell;

        if (! juce::isPositiveAndBelow (slot, numPrograms))
            continue;

        const auto x = cell * cellWidth;
        const auto text = juce::String::formatted ("%03d: ", slot)
                          + processor.getProgramName (slot);
        g.drawText (text, x + textInset, 0, cellWidth - textInset, height, juce::Justification::centredLeft, true);

        if (slot == outlinedSlot)
            g.drawRect (x, 0, cellWidth, height, 1);
    }
}
}
