#pragma once

#include "engine/ParameterInfo.h"

#include <juce_core/juce_core.h>

/** Decimals that a step of the row needs: 0.25 needs 2, 0.001 needs 3, 10 needs 0. At most 6. */
int decimalsForStep (float step) noexcept;

/** The text of a value of a continuous row: as many decimals as the step needs, at least two,
    with trailing zeros past the second dropped, so two-decimal texts stay as they were
    (0.25 → "0.25", 20000 → "20000.00") and small steps survive (0.001 → "0.001").
*/
juce::String formatContinuousValue (const ParameterInfo& row, float value);

/** The leading decimal number of text (leading blanks skipped, C locale, no "nan" or "inf"); 0 when there is none. */
float parseLeadingNumber (const juce::String& text) noexcept;
