#pragma once

#include "effects/OrvofxCore.h"

#include <atomic>
#include <cstdint>
#include <memory>

/** An effect whose parameters are one constant table of rows: it answers the
    table queries and keeps the last raw value of every parameter.
*/
class TableEffect : public OrvofxCore
{
public:
    uint32_t getNumParameters() const override;
    const ParameterInfo* getParameterInfo (uint32_t index) const override;
    float getParameter (uint32_t index) const override;

protected:
    /** rows must outlive the effect; count is the number of rows. */
    TableEffect (const ParameterInfo* rows, uint32_t count);
    ~TableEffect() override;

    /** Sets every parameter to its row's default: for the derived constructor,
        where its own setParameter can run. */
    void setDefaults();

    /** Clamps the value to its row and stores it; false, storing nothing, for an
        index out of range. */
    bool storeValue (uint32_t index, float& value) noexcept;

    /** The value last stored for a valid index. */
    float storedValue (uint32_t index) const noexcept { return values[index].load (std::memory_order_relaxed); }

private:
    const ParameterInfo* const rows;
    const uint32_t count;
    const std::unique_ptr<std::atomic<float>[]> values;
};
