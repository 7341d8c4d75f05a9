#pragma once

#include "lists/ProgramSelection.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VeltAudioProcessor;

/** The compact overwrite list: 568 x 320 on red, the bank as a grid of three programs per row.
    A click chooses the target slot, which is outlined (at first the current program);
    Overwrite asks and on Yes stores the edit buffer there, makes it current and closes; Cancel
    closes. No audition and no snapshot: the engine keeps the edit buffer throughout.

    The opener owns it and hands it the function that closes (deletes) it. [message thread] */
class IphoneProgramListForWrite : public juce::Component,
                                  public juce::ListBoxModel,
                                  public juce::Button::Listener
{
public:
    static constexpr int designWidth = 568;
    static constexpr int designHeight = 320;

    IphoneProgramListForWrite (VeltAudioProcessor& processor, ProgramSelection::Close close);

    void paint (juce::Graphics& g) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;
    void buttonClicked (juce::Button* button) override;

    /** On Yes (1): stores the edit buffer into chosen, selects it and closes. */
    void overwriteConfirmed (int result, int chosen);

    int getTarget() const noexcept { return target; }
    juce::ListBox& getListBox() noexcept { return list; }
    juce::TextButton& getOverwriteButton() noexcept { return overwriteButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

private:
    VeltAudioProcessor& processor;
    ProgramSelection selection;
    int target = 0;
    juce::ListBox list;
    juce::TextButton overwriteButton, cancelButton;
    juce::Label prompt;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneProgramListForWrite)
};
