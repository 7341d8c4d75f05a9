#pragma once

#include "engine/ParameterInfo.h"

#include <cstdint>
#include <string>

/** The constant table of the core's 200 parameters, their choice labels and the
    conversions between raw values and their texts. Safe from any thread.
*/
namespace ParameterTable
{
constexpr uint32_t numParameters = 200;

/** The row of an index, or nullptr when the index is 200 or more. */
const ParameterInfo* getInfo (uint32_t index) noexcept;

/** The label list of a choice row and its length; nullptr and 0 for any other row. */
const char* const* getChoiceLabels (uint32_t index, uint32_t& count) noexcept;

/** Cycle length of an LFO beat position in 1/192 of a whole note (positions 0..22). */
float getLfoBeatLength (int position) noexcept;

/** "On"/"Off", a choice label, a whole number or a two-decimal number, by the row's type. */
std::string valueToText (uint32_t index, float value);

/** The raw value a text stands for, unclamped. Choices match labels in any ASCII case
    (no match gives position 0); numbers are read locale-independently, and text without
    a finite number gives the row's default.
*/
float textToValue (uint32_t index, const std::string& text);

/** Reads the decimal number at the start of text (leading white space skipped, text
    after it ignored); false when there is none or it is not finite in single precision.
*/
bool parseNumber (const std::string& text, float& result) noexcept;
}
