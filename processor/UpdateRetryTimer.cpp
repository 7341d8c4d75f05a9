#include "processor/UpdateRetryTimer.h"

UpdateRetryTimer::UpdateRetryTimer (std::function<void()> retryToRun)
    : retry (std::move (retryToRun))
{
    startTimer (intervalMs);
}

UpdateRetryTimer::~UpdateRetryTimer()
{
    stopTimer();
}
