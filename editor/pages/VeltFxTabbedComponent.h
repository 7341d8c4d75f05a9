#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The tab group of the effect pages, tabs at the bottom. Every tab carries a small red bar
    before its text that its owner lights while the tab's effect plays (its own Bypass off);
    which tabs there are and when the bars change is the owner's business. Message thread
    only. */
class VeltFxTabbedComponent : public juce::TabbedComponent
{
public:
    /** A tab's indicator: bright red when on, dark red when off. It takes the clicks that land
        on it, so a click on the bar leaves the current tab as it is. */
    class CustomTabButton : public juce::Component
    {
    public:
        static constexpr int defaultWidth = 10;
        static constexpr int defaultHeight = 30;

        CustomTabButton();

        bool isOn() const noexcept { return on; }

        /** Stores the state and repaints only when it changes. */
        void setOn (bool shouldBeOn);

        void paint (juce::Graphics& g) override;

    private:
        bool on = false;
    };

    VeltFxTabbedComponent();

    /** Switches the indicator of tab tabIndex; a tab that does not exist is ignored. */
    void setTabIndicator (int tabIndex, bool on);

    /** The state of tab tabIndex's indicator; off for a tab that does not exist. */
    bool getTabIndicator (int tabIndex) const;

    juce::TabBarButton* createTabButton (const juce::String& tabName, int tabIndex) override;

private:
    CustomTabButton* findIndicator (int tabIndex) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltFxTabbedComponent)
};
