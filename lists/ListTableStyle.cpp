#include "lists/ListTableStyle.h"

namespace ListTableStyle
{
void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    if (selected)
    {
        g.fillAll (selectedRow);
        return;
    }

    if (row % 2 == 0)
        g.fillAll (evenRow);

    g.setColour (separator);
    g.drawLine (0.0f, (float) height - 1.0f, (float) width, (float) height - 1.0f, 1.0f);
}

void paintInsertionLine (juce::Graphics& g, int width)
{
    // Centred on the top edge: only its lower half falls inside the row.
    g.setColour (insertionLine);
    g.drawLine (0.0f, 0.0f, (float) width, 0.0f, 5.0f);
}

void paintCell (juce::Graphics& g, const juce::String& cellText, int width, int height, bool selected,
                float fontHeight, juce::Rectangle<int> area)
{
    g.setColour (separator);
    g.drawLine ((float) width - 1.0f, 0.0f, (float) width - 1.0f, (float) height, 1.0f);

    if (cellText.isEmpty())
        return;

    g.setColour (selected ? selectedText : text);
    g.setFont (juce::Font (fontHeight));
    g.drawText (cellText, area, juce::Justification::centredLeft, true);
}
}
