#include "processor/ProgramChangeRelay.h"

ProgramChangeRelay::ProgramChangeRelay (std::function<void (int)> selectToUse)
    : select (std::move (selectToUse))
{
    startTimer (pollIntervalMs);
}

ProgramChangeRelay::~ProgramChangeRelay()
{
    stopTimer();
}

void ProgramChangeRelay::deliverPending()
{
    const auto program = pending.exchange (none, std::memory_order_acquire);

    if (program != none && select != nullptr)
        select (program);
}
