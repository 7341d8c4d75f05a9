#pragma once

#include "tests/support/gui/GuiHarness.h"

namespace velt::test
{
/** A plain window on the desktop for widget tests, so that children can take the
    real keyboard focus and receive mouse and key events through the window's peer. */
class WidgetTestWindow : public juce::Component
{
public:
    explicit WidgetTestWindow (juce::Colour background = juce::Colours::white, int width = 800, int height = 600);
    ~WidgetTestWindow() override;

    void paint (juce::Graphics& g) override { g.fillAll (background); }

    /** A press and release of the left button at a point of this window, 40 ms apart,
        at event times far enough from earlier clicks that none makes a double click. */
    void click (juce::Point<int> position, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    void doubleClick (juce::Point<int> position);
    void press (juce::Point<int> position, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    void dragTo (juce::Point<int> position, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    void release (juce::Point<int> position);
    void wheel (juce::Point<int> position, float deltaY);

    /** Sends a key to whatever holds the keyboard focus, as the window delivers it. */
    bool key (int keyCode, juce::ModifierKeys mods = {});
    bool typeCharacter (juce::juce_wchar character);

    juce::Point<int> centreOf (const juce::Component& child) const;

private:
    void mouseEvent (juce::Point<int> position, juce::ModifierKeys mods, juce::int64 time);
    juce::int64 nextEventTime (juce::int64 gap);

    juce::Colour background;
    juce::int64 lastEventTime = 0;
};

}
