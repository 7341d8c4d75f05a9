#include "engine/VeltCore.h"

#include <algorithm>
#include <cmath>

const ParameterInfo* VeltCore::getParameterInfo (uint32_t index) noexcept
{
    return ParameterTable::getInfo (index);
}

const char* const* VeltCore::getChoiceLabels (uint32_t index, uint32_t& count) noexcept
{
    return ParameterTable::getChoiceLabels (index, count);
}

std::string VeltCore::valueToText (uint32_t index, float value)
{
    return ParameterTable::valueToText (index, value);
}

float VeltCore::textToValue (uint32_t index, const std::string& text)
{
    return ParameterTable::textToValue (index, text);
}

float VeltCore::getParameterValue (uint32_t index) const noexcept
{
    const std::lock_guard<std::recursive_mutex> lock (programLock);
    return index < ParameterTable::numParameters ? program.values[index] : 0.0f;
}

std::string VeltCore::getParameterValueText (uint32_t index) const
{
    return valueToText (index, getParameterValue (index));
}

//==============================================================================
void VeltCore::setProgram (const ProgramRecord& record)
{
    const std::lock_guard<std::recursive_mutex> lock (programLock);
    program = record;
    applyAllParameters();
}

ProgramRecord VeltCore::getProgram() const
{
    const std::lock_guard<std::recursive_mutex> lock (programLock);
    return program;
}

std::string VeltCore::getProgramName() const
{
    const std::lock_guard<std::recursive_mutex> lock (programLock);
    return program.name;
}

std::string VeltCore::getProgramComment() const
{
    const std::lock_guard<std::recursive_mutex> lock (programLock);
    return program.comment;
}

void VeltCore::setProgramName (std::string text)
{
    text.erase (std::remove (text.begin(), text.end(), '\n'), text.end());
    const std::lock_guard<std::recursive_mutex> lock (programLock);
    program.name = std::move (text);
}

void VeltCore::setProgramAuthor (std::string text)
{
    const auto lineFeed = text.find ('\n');

    if (lineFeed != std::string::npos)
        text.resize (lineFeed);

    const std::lock_guard<std::recursive_mutex> lock (programLock);
    program.author = std::move (text);
}

void VeltCore::setProgramComment (std::string text)
{
    const std::lock_guard<std::recursive_mutex> lock (programLock);
    program.comment = std::move (text);
}

//==============================================================================
void VeltCore::setTuning (double hz) noexcept
{
    if (! std::isfinite (hz))
        return;

    a4Frequency = std::clamp (hz, 435.0, 445.0);
    tuningOffset.store (static_cast<float> (12.0 * std::log2 (a4Frequency / 440.0)), std::memory_order_relaxed);
}
