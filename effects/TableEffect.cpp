#include "effects/TableEffect.h"

TableEffect::TableEffect (const ParameterInfo* tableRows, uint32_t rowCount)
    : rows (tableRows), count (rowCount), values (std::make_unique<std::atomic<float>[]> (rowCount))
{
}

TableEffect::~TableEffect() = default;

uint32_t TableEffect::getNumParameters() const
{
    return count;
}

const ParameterInfo* TableEffect::getParameterInfo (uint32_t index) const
{
    return index < count ? &rows[index] : nullptr;
}

float TableEffect::getParameter (uint32_t index) const
{
    return index < count ? storedValue (index) : 0.0f;
}

void TableEffect::setDefaults()
{
    for (uint32_t i = 0; i < count; ++i)
        setParameter (i, 0, rows[i].defaultValue);
}

bool TableEffect::storeValue (uint32_t index, float& value) noexcept
{
    if (index >= count)
        return false;

    value = clampToRow (rows[index], value);
    values[index].store (value, std::memory_order_relaxed);
    return true;
}
