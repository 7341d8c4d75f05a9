#include "tests/support/gui/GuiHarness.h"

namespace velt::test
{
MouseDriver::MouseDriver (juce::Component& targetToDrive)
    : target (targetToDrive)
{
    jassert (target.getPeer() != nullptr); // the events travel through the target's window
}

void MouseDriver::send (juce::Point<float> position, juce::ModifierKeys buttons, juce::int64 timeMs)
{
    auto* peer = target.getPeer();

    if (peer == nullptr)
        return;

    const auto inPeer = peer->globalToLocal (target.localPointToGlobal (position));
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, buttons,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, timeMs);
}

void MouseDriver::press (juce::Point<float> position, juce::int64 timeMs)
{
    // A move first, as a real pointer arrives before it presses.
    send (position, {}, timeMs);
    send (position, juce::ModifierKeys::leftButtonModifier, timeMs);
}

void MouseDriver::drag (juce::Point<float> position, juce::int64 timeMs)
{
    send (position, juce::ModifierKeys::leftButtonModifier, timeMs);
}

void MouseDriver::release (juce::Point<float> position, juce::int64 timeMs)
{
    send (position, {}, timeMs);
}

void MouseDriver::click (juce::Point<float> position, juce::int64 timeMs, int releaseAfterMs)
{
    press (position, timeMs);
    release (position, timeMs + releaseAfterMs);
}

void MouseDriver::flick (juce::Point<float> from, juce::Point<float> to, juce::int64 startMs, int durationMs, int steps)
{
    steps = juce::jmax (1, steps);
    press (from, startMs);

    for (int i = 1; i <= steps; ++i)
    {
        const auto fraction = (float) i / (float) steps;
        drag (from + (to - from) * fraction, startMs + (juce::int64) std::llround (durationMs * (double) fraction));
    }

    release (to, startMs + durationMs);
}
}
