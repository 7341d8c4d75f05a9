#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VeltAudioProcessor;

/** The comment panel: 1752 x 888 over the top of a root, where the player reads and edits the
    current program's comment. The editor opens and closes it (showInfoPanel). */
class MacInfoComponent : public juce::Component,
                         public juce::Button::Listener
{
public:
    static constexpr int designWidth = 1752;
    static constexpr int designHeight = 888;

    explicit MacInfoComponent (VeltAudioProcessor& processor);
    ~MacInfoComponent() override;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;

    /** Every edit goes straight into the current program's comment, without notifying. */
    void commentEdited();

    juce::TextEditor& getCommentEditor() noexcept { return commentEditor; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }

private:
    VeltAudioProcessor& processor;
    juce::TextEditor commentEditor;
    juce::TextButton closeButton;
    juce::Label titleLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacInfoComponent)
};
