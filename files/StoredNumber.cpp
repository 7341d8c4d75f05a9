#include "files/StoredNumber.h"

int StoredNumber::readInteger (const juce::String& text, int lowest, int highest) noexcept
{
    auto c = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *c == '-';

    if (negative)
        ++c;

    // Saturates far beyond any int, so the clamp below sees the true sign and side.
    constexpr juce::int64 saturation = (juce::int64) 1 << 40;
    juce::int64 magnitude = 0;

    for (; *c >= '0' && *c <= '9'; ++c)
        magnitude = juce::jmin (saturation, magnitude * 10 + (juce::int64) (*c - '0'));

    const auto value = negative ? -magnitude : magnitude;
    return (int) juce::jlimit ((juce::int64) lowest, (juce::int64) highest, value);
}
