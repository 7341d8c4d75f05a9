#include "lists/BankTableColumns.h"

#include "processor/VeltAudioProcessor.h"

namespace BankTableColumns
{
juce::String getCellText (VeltAudioProcessor& processor, int row, int columnId)
{
    if (! juce::isPositiveAndBelow (row, processor.getNumPrograms()))
        return {};

    switch (columnId)
    {
        case numberColumn:  return juce::String::formatted ("%03d", row);
        case nameColumn:    return processor.getProgramName (row);
        case authorColumn:  return processor.getBankProgramAuthor (row);
        case commentColumn: return processor.getBankProgramComment (row);
        default:            return {};
    }
}
}
