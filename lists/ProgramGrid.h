#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VeltAudioProcessor;

/** The bank as rows of three programs, as the compact grids show it: row r holds slots 3r,
    3r + 1 and 3r + 2 in three equal cells; a slot past the last program leaves its cell empty. */
namespace ProgramGrid
{
inline constexpr int rowHeight = 32;
inline const juce::Colour textColour { 0xc0ffffff };

/** (programs + 2) / 3. */
int getNumRows (int numPrograms) noexcept;

/** The slot under x in a row of rowWidth (its third, by the row's width), or -1 when that
    cell is empty or x lies outside the row. */
int slotAt (int row, int x, int rowWidth, int numPrograms) noexcept;

/** "%03d: " and the name of each slot of the row, and an outline around outlinedSlot's cell. */
void paintRow (juce::Graphics& g, VeltAudioProcessor& processor, int row, int width, int height, int outlinedSlot);
}
