#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ListScrolling
{
/** Brings row of list fully into view later, on the message thread, once a list built just
    now is laid out; nothing when the list is gone by then. */
void scrollToRowLater (juce::ListBox& list, int row);
}
