#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's constrainer: its fixed proportions hold for the sizes the editor is asked to
    take, but the whole area of its parent, which the window gives it, is taken as it is.

    A window manager that imposes a size (maximising, tiling) resizes the window, which hands
    its whole area to the editor. An editor that refused it for its proportions would make the
    window ask for another size, which the manager refuses in turn, without end. The editor
    scales its root into whatever size it has instead. */
class EditorConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override
    {
        // The limits are the parent's area when there is a parent.
        if (bounds.getRight() == limits.getRight() && bounds.getBottom() == limits.getBottom())
            return;

        juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                       isStretchingBottom, isStretchingRight);
    }
};
