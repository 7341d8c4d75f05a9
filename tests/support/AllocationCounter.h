#pragma once

#include <cstddef>

namespace velt::test
{
/** Counts heap allocations made by the current thread while in scope.

    The counting replacement of the global operator new lives in this file's
    .cpp and is linked into every test executable that uses this class.
*/
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    /** Allocations on this thread since construction. */
    std::size_t getCount() const;

private:
    std::size_t startCount;
};
}

/** Runs the statement and fails the test if it allocated from the heap on this thread. */
#define VELT_EXPECT_NO_ALLOCATION(statement)                                          \
    do                                                                                \
    {                                                                                 \
        ::velt::test::ScopedAllocationCounter veltAllocationCounter_;                 \
        statement;                                                                    \
        EXPECT_EQ (veltAllocationCounter_.getCount(), 0u) << "heap allocation in: " #statement; \
    } while (false)
