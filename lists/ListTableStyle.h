#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look that every program and patch table shares: rows on the list background, the
    selected row filled, even rows tinted, 1-pixel separators under unselected rows and at
    the right edge of every cell, and cell texts centred-left with an ellipsis. */
namespace ListTableStyle
{
inline const juce::Colour background { 0xff323e44 };
inline const juce::Colour selectedRow { 0xff00ffbf };
inline const juce::Colour evenRow { 0x1000ffbf };
inline const juce::Colour separator { 0x4000ffbf };
inline const juce::Colour text { 0xff00ffbf };
inline const juce::Colour selectedText { 0xff000000 };
inline const juce::Colour insertionLine { 0xff00ffbf };

/** The selected fill, or the even-row tint and the bottom separator of an unselected row. */
void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected);

/** A line of thickness 5 along the top edge of the row a drop would go in front of. */
void paintInsertionLine (juce::Graphics& g, int width);

/** The right-edge separator, then text in the row's text colour at fontHeight inside area. */
void paintCell (juce::Graphics& g, const juce::String& text, int width, int height, bool selected,
                float fontHeight, juce::Rectangle<int> area);
}
