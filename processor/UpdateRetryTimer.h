#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Runs the retry of parameter updates that did not fit into a full ring (core and effects)
    every 20 ms on the message thread, so that the latest values arrive even when the writer
    sends nothing more.
*/
class UpdateRetryTimer : private juce::Timer
{
public:
    explicit UpdateRetryTimer (std::function<void()> retry);
    ~UpdateRetryTimer() override;

    static constexpr int intervalMs = 20;

private:
    void timerCallback() override { retry(); }

    std::function<void()> retry;
};
