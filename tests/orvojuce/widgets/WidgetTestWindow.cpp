#include "WidgetTestWindow.h"

namespace velt::test
{
WidgetTestWindow::WidgetTestWindow (juce::Colour backgroundColour, int width, int height)
    : background (backgroundColour)
{
    setBounds (0, 0, width, height);
    addToDesktop (0);
    setVisible (true);
    toFront (true);

    // The display's focus event arrives some time later and hands the focus back to
    // the last focused component; it must not land in the middle of a test.
    pumpUntil ([this] { return getPeer() != nullptr && getPeer()->isFocused(); }, 2000);
    pumpFor();
}

WidgetTestWindow::~WidgetTestWindow() = default;

juce::int64 WidgetTestWindow::nextEventTime (juce::int64 gap)
{
    // Mouse sources remember earlier presses across windows; times far apart keep
    // every click single and never make a short press look like a drag.
    static juce::int64 last = 0;
    last = juce::jmax (juce::Time::currentTimeMillis(), last + gap);
    lastEventTime = last;
    return last;
}

void WidgetTestWindow::mouseEvent (juce::Point<int> position, juce::ModifierKeys mods, juce::int64 time)
{
    getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), mods,
                                 juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, time);
}

void WidgetTestWindow::press (juce::Point<int> position, juce::ModifierKeys buttons)
{
    const auto time = nextEventTime (10000);
    mouseEvent (position, {}, time - 10);
    mouseEvent (position, buttons, time);
}

void WidgetTestWindow::dragTo (juce::Point<int> position, juce::ModifierKeys buttons)
{
    mouseEvent (position, buttons, nextEventTime (40));
}

void WidgetTestWindow::release (juce::Point<int> position)
{
    mouseEvent (position, {}, nextEventTime (40));
}

void WidgetTestWindow::click (juce::Point<int> position, juce::ModifierKeys buttons)
{
    press (position, buttons);
    release (position);
}

void WidgetTestWindow::doubleClick (juce::Point<int> position)
{
    click (position);
    mouseEvent (position, juce::ModifierKeys::leftButtonModifier, nextEventTime (40));
    release (position);
}

void WidgetTestWindow::wheel (juce::Point<int> position, float deltaY)
{
    juce::MouseWheelDetails details {};
    details.deltaY = deltaY;
    getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(),
                                 nextEventTime (10000), details);
}

bool WidgetTestWindow::key (int keyCode, juce::ModifierKeys mods)
{
    return getPeer()->handleKeyPress (juce::KeyPress (keyCode, mods, 0));
}

bool WidgetTestWindow::typeCharacter (juce::juce_wchar character)
{
    return getPeer()->handleKeyPress (juce::KeyPress ((int) character, {}, character));
}

juce::Point<int> WidgetTestWindow::centreOf (const juce::Component& child) const
{
    return getLocalPoint (&child, child.getLocalBounds().getCentre());
}
}
