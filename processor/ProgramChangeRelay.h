#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

/** Hands program numbers from the audio thread (or any other) to the message thread.

    The audio thread only stores the number in an atomic, so it never locks or
    allocates (posting a JUCE message does both); a message-thread timer picks
    the number up. When several arrive between two ticks, the last one wins.
*/
class ProgramChangeRelay : private juce::Timer
{
public:
    /** select runs on the message thread with each program number picked up. */
    explicit ProgramChangeRelay (std::function<void (int)> select);
    ~ProgramChangeRelay() override;

    /** Audio thread: queues program for selection. */
    void post (int program) noexcept { pending.store (program, std::memory_order_release); }

    /** Any thread: forgets a waiting program; a selection made since supersedes it. */
    void cancel() noexcept { pending.store (none, std::memory_order_release); }

    /** Message thread: selects a waiting program now instead of at the next tick. */
    void deliverPending();

    static constexpr int pollIntervalMs = 10;

private:
    void timerCallback() override { deliverPending(); }

    static constexpr int none = -1;
    std::atomic<int> pending { none };
    std::function<void (int)> select;
};
