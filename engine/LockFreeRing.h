#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

/** A bounded ring with one reader and any number of writers.

    Writers reserve a slot with a compare-and-swap on the write index and publish
    it through the slot's sequence number, so no writer ever waits for another
    one: a writer that is pre-empted mid-push delays only the reader's view of
    its own item and of those behind it. The reader never blocks either.

    Like the classic two-index ring it holds at most capacity - 1 items; a push
    to a full ring drops the new item and returns false.
*/
template <typename Item>
class LockFreeRing
{
public:
    explicit LockFreeRing (uint32_t capacityPowerOfTwo)
        : mask (capacityPowerOfTwo - 1),
          slots (new Slot[capacityPowerOfTwo])
    {
        for (uint32_t i = 0; i < capacityPowerOfTwo; ++i)
            slots[i].sequence.store (i, std::memory_order_relaxed);
    }

    LockFreeRing (const LockFreeRing&) = delete;
    LockFreeRing& operator= (const LockFreeRing&) = delete;

    uint32_t getCapacity() const noexcept { return mask + 1; }

    /** Appends a copy of item; returns false (and drops it) when the ring is full. Any thread. */
    bool push (const Item& item) noexcept
    {
        auto position = writeIndex.load (std::memory_order_relaxed);

        for (;;)
        {
            auto& slot = slots[position & mask];
            const auto sequence = slot.sequence.load (std::memory_order_acquire);
            const auto lag = static_cast<int32_t> (sequence - position);

            if (lag == 0)
            {
                if (position - readIndex.load (std::memory_order_acquire) >= mask)
                    return false;

                if (writeIndex.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
                {
                    slot.item = item;
                    slot.sequence.store (position + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (lag < 0)
            {
                return false;
            }
            else
            {
                position = writeIndex.load (std::memory_order_relaxed);
            }
        }
    }

    /** The oldest published item, or nullptr when there is none. Reader only. */
    const Item* peek() const noexcept
    {
        const auto position = readIndex.load (std::memory_order_relaxed);
        const auto& slot = slots[position & mask];

        if (slot.sequence.load (std::memory_order_acquire) != position + 1)
            return nullptr;

        return &slot.item;
    }

    /** Releases the item returned by the last peek(). Reader only. */
    void pop() noexcept
    {
        const auto position = readIndex.load (std::memory_order_relaxed);
        slots[position & mask].sequence.store (position + mask + 1, std::memory_order_release);
        readIndex.store (position + 1, std::memory_order_release);
    }

    /** Takes the oldest item into out; false when empty. Reader only. */
    bool pop (Item& out) noexcept
    {
        if (const auto* item = peek())
        {
            out = *item;
            pop();
            return true;
        }

        return false;
    }

    /** Number of reserved items; exact only when no writer is mid-push. */
    uint32_t size() const noexcept
    {
        return writeIndex.load (std::memory_order_acquire) - readIndex.load (std::memory_order_acquire);
    }

    bool isEmpty() const noexcept { return peek() == nullptr; }

private:
    struct Slot
    {
        std::atomic<uint32_t> sequence { 0 };
        Item item {};
    };

    alignas (64) std::atomic<uint32_t> readIndex { 0 };
    alignas (64) std::atomic<uint32_t> writeIndex { 0 };
    const uint32_t mask;
    std::unique_ptr<Slot[]> slots;
};
