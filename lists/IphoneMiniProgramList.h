#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VeltAudioProcessor;

/** The compact root's LIST tab in a plug-in host: the bank as a grid of three programs per
    row, where one click makes a program current with full notification (no audition, no
    snapshot). The current program is outlined; the list box's own selection is not drawn.
    The list reads names and the current program at every paint and listens to nothing.
    [message thread] */
class IphoneMiniProgramList : public juce::Component,
                              public juce::ListBoxModel
{
public:
    static constexpr int designWidth = 568;
    static constexpr int designHeight = 143;

    explicit IphoneMiniProgramList (VeltAudioProcessor& processor);

    void paint (juce::Graphics& g) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;

    juce::ListBox& getListBox() noexcept { return listBox; }

private:
    VeltAudioProcessor& processor;
    juce::ListBox listBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneMiniProgramList)
};
