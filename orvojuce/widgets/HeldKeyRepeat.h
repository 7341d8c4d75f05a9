#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace orvojuce
{

/** Fires a held button again while it stays down: first 500 ms after the press, then
    every 100 ms, without acceleration. juce::Button's own repeat speeds up when the
    message thread falls behind and cannot be inspected; this one keeps a fixed
    schedule that tests can step through with tick().
*/
class HeldKeyRepeat : private juce::Timer
{
public:
    static constexpr int firstDelayMs = 500;
    static constexpr int laterDelayMs = 100;

    explicit HeldKeyRepeat (std::function<void (juce::Button&)> fireKey);
    ~HeldKeyRepeat() override;

    /** Follows a button's state: a button going down starts the schedule, any other
        state of the held button ends it. */
    void keyStateChanged (juce::Button& key);

    /** One step of the schedule: fires the held key when it is still down and waits
        the shorter delay for the next step; otherwise stops. */
    void tick();

    /** The delay until the next step in milliseconds, 0 while nothing is held. */
    int getNextDelay() const noexcept { return isTimerRunning() ? getTimerInterval() : 0; }

    void stop();

private:
    void timerCallback() override { tick(); }

    std::function<void (juce::Button&)> fire;
    juce::Component::SafePointer<juce::Button> heldKey;
};

} // namespace orvojuce
