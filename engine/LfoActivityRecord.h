#pragma once

#include <atomic>
#include <cstdint>

/** What one LFO rendered since the last take: the sum of its output and the number of samples.

    Both live in one 64-bit word, so that the audio thread adds a sum and its count in one atomic
    step and the taker exchanges both for zero in another: no addition is lost or counted twice,
    and a sum is never paired with another period's count. The audio thread sums a render call's
    samples locally and adds once per call.

    [audio thread] add; [one taker thread, the views' message thread] take.
*/
class LfoActivityRecord
{
public:
    /** More samples than this without a take start the record again from the newest call: the
        float sum would stop taking small additions long before the count overflows. */
    static constexpr int32_t maxCount = 1 << 24;

    /** [audio thread] Adds count samples whose outputs sum to sum. Lock-free; the exchange retries
        only when a take came between its load and its store. */
    void add (float sum, int32_t count) noexcept;

    /** [taker] The mean output since the previous take, or the previous mean when nothing was
        added since; the record restarts from zero and the result becomes the previous mean. */
    float take() noexcept;

    struct Totals
    {
        float sum = 0.0f;
        int32_t count = 0;
    };

    /** [taker] The sum and count added since the previous take, exchanged for zero in one step;
        take() is this and the division. */
    Totals takeTotals() noexcept;

    /** [taker] The result of the last take, 0 before the first. */
    float getPreviousMean() const noexcept { return previousMean; }

    static uint64_t pack (Totals totals) noexcept;
    static Totals unpack (uint64_t word) noexcept;

private:
    std::atomic<uint64_t> accumulated { 0 };
    float previousMean = 0.0f;

    static_assert (std::atomic<uint64_t>::is_always_lock_free, "the audio thread must not lock");
};
