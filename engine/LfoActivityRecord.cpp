#include "engine/LfoActivityRecord.h"

#include <cstring>

uint64_t LfoActivityRecord::pack (Totals totals) noexcept
{
    uint32_t sumBits = 0;
    std::memcpy (&sumBits, &totals.sum, sizeof (sumBits));
    return (static_cast<uint64_t> (static_cast<uint32_t> (totals.count)) << 32) | sumBits;
}

LfoActivityRecord::Totals LfoActivityRecord::unpack (uint64_t word) noexcept
{
    Totals totals;
    const auto sumBits = static_cast<uint32_t> (word);
    std::memcpy (&totals.sum, &sumBits, sizeof (totals.sum));
    totals.count = static_cast<int32_t> (static_cast<uint32_t> (word >> 32));
    return totals;
}

void LfoActivityRecord::add (float sum, int32_t count) noexcept
{
    if (count <= 0)
        return;

    auto expected = accumulated.load (std::memory_order_relaxed);

    for (;;)
    {
        auto totals = unpack (expected);

        if (totals.count > maxCount - count)
            totals = {};

        totals.sum += sum;
        totals.count += count;

        if (accumulated.compare_exchange_weak (expected, pack (totals), std::memory_order_relaxed))
            return;
    }
}

LfoActivityRecord::Totals LfoActivityRecord::takeTotals() noexcept
{
    return unpack (accumulated.exchange (0, std::memory_order_relaxed));
}

float LfoActivityRecord::take() noexcept
{
    const auto totals = takeTotals();

    if (totals.count >= 1)
        previousMean = totals.sum / static_cast<float> (totals.count);

    return previousMean;
}
