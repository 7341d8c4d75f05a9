#pragma once

#include <array>
#include <atomic>
#include <cstdint>

/** The parameters whose converted values did not fit into a full ring: each waits, as one bit,
    to be converted again from its stored value, so that many updates of one parameter
    coalesce into its latest value and none is lost. Any thread.
*/
class PendingParameters
{
public:
    static constexpr uint32_t capacity = 256;

    void mark (uint32_t index) noexcept
    {
        if (index < capacity)
            words[index / 32].fetch_or (1u << (index % 32), std::memory_order_acq_rel);
    }

    bool any() const noexcept
    {
        for (const auto& word : words)
            if (word.load (std::memory_order_acquire) != 0)
                return true;

        return false;
    }

    /** Clears every marked bit and calls apply (index) for each, lowest first. */
    template <typename Apply>
    void takeEach (Apply&& apply)
    {
        for (uint32_t w = 0; w < words.size(); ++w)
        {
            auto bits = words[w].exchange (0, std::memory_order_acq_rel);

            for (uint32_t bit = 0; bits != 0; ++bit, bits >>= 1)
                if ((bits & 1u) != 0)
                    apply (w * 32 + bit);
        }
    }

private:
    std::array<std::atomic<uint32_t>, capacity / 32> words {};
};
