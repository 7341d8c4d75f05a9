#include "effects/EffectValueText.h"

#include <charconv>
#include <cmath>
#include <limits>

int decimalsForStep (float step) noexcept
{
    constexpr int maxDecimals = 6;
    auto scaled = std::abs ((double) step);

    if (! std::isfinite (scaled) || scaled == 0.0)
        return 0;

    for (int decimals = 0; decimals < maxDecimals; ++decimals, scaled *= 10.0)
        if (std::abs (scaled - std::round (scaled)) <= 1.0e-5 * std::max (1.0, scaled))
            return decimals;

    return maxDecimals;
}

juce::String formatContinuousValue (const ParameterInfo& row, float value)
{
    constexpr int legacyDecimals = 2;
    const auto decimals = std::max (legacyDecimals, decimalsForStep (row.step));
    auto text = juce::String ((double) value, decimals);

    const auto point = text.indexOfChar ('.');

    if (point < 0)
        return text;

    auto end = text.length();

    while (end > point + 1 + legacyDecimals && text[end - 1] == '0')
        --end;

    return text.substring (0, end);
}

float parseLeadingNumber (const juce::String& text) noexcept
{
    const char* p = text.toRawUTF8();

    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;

    bool negative = false;

    if (*p == '+' || *p == '-')
        negative = (*p++ == '-');

    const auto isDigit = [] (char c) { return c >= '0' && c <= '9'; };
    const char* const digitsStart = p;
    int mantissaDigits = 0;

    for (; isDigit (*p); ++p)
        ++mantissaDigits;

    if (*p == '.')
        for (++p; isDigit (*p); ++p)
            ++mantissaDigits;

    if (mantissaDigits == 0)
        return 0.0f;

    bool negativeExponent = false;

    if (*p == 'e' || *p == 'E')
    {
        const char* exponent = p + 1;
        const bool signedExponent = (*exponent == '+' || *exponent == '-');

        if (isDigit (exponent[signedExponent ? 1 : 0]))
        {
            negativeExponent = (*exponent == '-');
            for (p = exponent + (signedExponent ? 1 : 0); isDigit (*p); ++p) {}
        }
    }

    double value = 0.0;
    const auto result = std::from_chars (digitsStart, p, value, std::chars_format::general);

    if (result.ec == std::errc::result_out_of_range)
        value = negativeExponent ? 0.0 : std::numeric_limits<double>::max();
    else if (result.ec != std::errc())
        return 0.0f;

    // Saturate rather than overflow the float; the row's clamp decides what is kept.
    value = std::min (value, (double) std::numeric_limits<float>::max());
    return (float) (negative ? -value : value);
}
