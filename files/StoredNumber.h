#pragma once

#include <juce_core/juce_core.h>

/** Numbers read back from stored text (host state, settings), limited to the range their use
    can take. JUCE's own getIntValue overflows on long digit strings, so a stored value such as
    2147483648 or -2147483648 must never reach it.
*/
struct StoredNumber
{
    /** The text's leading decimal integer (white space and one '-' allowed before the digits;
        no digits give 0), limited to lowest..highest without overflowing on the way. */
    static int readInteger (const juce::String& text, int lowest, int highest) noexcept;
};
