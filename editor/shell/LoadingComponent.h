#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The start-up overlay the roots show while the wave tables are built for the first time: a
    dark translucent layer with the one-time setup message and a spinning indicator. */
class LoadingComponent : public juce::Component
{
public:
    static constexpr int designWidth = 640;
    static constexpr int designHeight = 320;

    LoadingComponent();

    void resized() override;
    void paint (juce::Graphics& g) override;

    const juce::Label& getMessageLabel() const noexcept { return messageLabel; }
    const juce::ProgressBar& getProgressBar() const noexcept { return progressBar; }

private:
    // Outside 0..1 the bar animates without end.
    double progress = -1.0;
    juce::Label messageLabel;
    juce::ProgressBar progressBar { progress };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoadingComponent)
};
