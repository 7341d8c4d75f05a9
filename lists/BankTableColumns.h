#pragma once

#include <juce_core/juce_core.h>

class VeltAudioProcessor;

/** The columns the bank's program tables of both layouts share. */
namespace BankTableColumns
{
enum ColumnIds { numberColumn = 1, nameColumn, authorColumn, commentColumn };

/** What a cell shows: the slot as "%03d", its name, author or comment; nothing for a row that
    is no slot or another column. */
juce::String getCellText (VeltAudioProcessor& processor, int row, int columnId);
}
