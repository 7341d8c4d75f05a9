#include "engine/LockFreeRing.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
struct Tagged
{
    uint32_t producer = 0;
    uint32_t sequence = 0;
};

TEST (LockFreeRing, HoldsCapacityMinusOneAndDropsTheNext)
{
    LockFreeRing<int> ring (8192);

    for (int i = 0; i < 8191; ++i)
        ASSERT_TRUE (ring.push (i)) << i;

    EXPECT_FALSE (ring.push (8191));
    EXPECT_EQ (ring.size(), 8191u);

    int value = -1;
    ASSERT_TRUE (ring.pop (value));
    EXPECT_EQ (value, 0);
    EXPECT_TRUE (ring.push (8191)) << "a freed slot is reusable";
}

TEST (LockFreeRing, PushAndPopDoNotAllocate)
{
    LockFreeRing<Tagged> ring (1024);
    Tagged out;
    VELT_EXPECT_NO_ALLOCATION (ring.push ({ 1, 2 }); ring.pop (out));
    EXPECT_EQ (out.sequence, 2u);
}

TEST (LockFreeRing, ThreeProducersLoseNothingAndKeepTheirOrder)
{
    constexpr uint32_t producers = 3;
    constexpr uint32_t perProducer = 1000000 / producers + 1;
    LockFreeRing<Tagged> ring (8192);

    std::vector<std::thread> threads;
    for (uint32_t p = 0; p < producers; ++p)
    {
        threads.emplace_back ([&ring, p]
        {
            for (uint32_t s = 0; s < perProducer; ++s)
                while (! ring.push ({ p, s }))
                    std::this_thread::yield();
        });
    }

    std::vector<uint32_t> next (producers, 0);
    uint32_t received = 0;
    bool inOrder = true;

    while (received < producers * perProducer)
    {
        Tagged item;
        if (! ring.pop (item))
        {
            std::this_thread::yield();
            continue;
        }

        inOrder = inOrder && item.producer < producers && item.sequence == next[item.producer];
        ++next[item.producer];
        ++received;
    }

    for (auto& t : threads)
        t.join();

    EXPECT_TRUE (inOrder);
    EXPECT_TRUE (ring.isEmpty());
    for (auto n : next)
        EXPECT_EQ (n, perProducer);
}
}
