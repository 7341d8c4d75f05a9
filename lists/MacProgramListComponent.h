#pragma once

#include "lists/ProgramSelection.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MacPresetListComponent;
class VeltAudioProcessor;

/** The desktop program list panel, 1752 x 888 over the top of the desktop root: a title, a
    close button and, in write mode, an Overwrite button over tabs of tables.

    Select mode (title "Select a program"): tabs "Preset", "Folder" and "Community". The panel
    takes the preview snapshot when it is built and reloads a bank file changed on disk; its
    tables audition and commit; deleting the panel in any other way than a commit (the close
    button, the editor going) restores the snapshot.
    Write mode (title "Write a program"): tabs "Preset" and "Community"; Overwrite asks to
    store the edit buffer into the row selected in "Preset".

    The editor builds and deletes it (showProgramList). [message thread]
*/
class MacProgramListComponent : public juce::Component,
                                public juce::Button::Listener
{
public:
    static constexpr int designWidth = 1752;
    static constexpr int designHeight = 888;
    static constexpr int tabBarDepth = 48;

    MacProgramListComponent (VeltAudioProcessor& processor, bool writeMode);
    ~MacProgramListComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    /** On Yes (1): stores the edit buffer into target, selects it and closes the panel. */
    void overwriteConfirmed (int result, int target);

    bool isWriteMode() const noexcept { return writeMode; }
    juce::TabbedComponent& getTabs() noexcept { return tabs; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::TextButton& getOverwriteButton() noexcept { return overwriteButton; }

    /** The table in tab 0, in either mode. */
    MacPresetListComponent& getPresetList();

private:
    VeltAudioProcessor& processor;
    const bool writeMode;
    ProgramSelection selection;
    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
    juce::TextButton closeButton;
    juce::Label titleLabel;
    juce::TextButton overwriteButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacProgramListComponent)
};
