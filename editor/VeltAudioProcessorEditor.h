#pragma once

#include "editor/EditorConstrainer.h"
#include "editor/services/EditorServices.h"
#include "editor/services/VeltLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class IphoneMainComponent;
class IphoneProgramList;
class MacProgramListComponent;
class MacInfoComponent;
class MacCardComponent;
class VeltAudioProcessor;

/** The processor's editor: shows the desktop or the compact root view, scaled
    uniformly to the editor's size, and mirrors its size into the processor.
    Every operation runs on the message thread.
*/
class VeltAudioProcessorEditor : public juce::AudioProcessorEditor,
                                 public EditorServices,
                                 private juce::Timer
{
public:
    explicit VeltAudioProcessorEditor (VeltAudioProcessor& processor);
    ~VeltAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Shows the desktop root when desktop is true, else the compact root; each is
        built on first use and kept when hidden. */
    void setLayout (bool desktop) override;

    /** 568 x 320, or twice that for size 2; only while the compact layout is chosen. */
    void applyMobileEditorSize (int size) override;

    /** size x 1752 / (size + 1) by size x 960 / (size + 1), sizes outside 1..5 as 5;
        only while the desktop layout is chosen. */
    void applyDesktopEditorSize (int size) override;

    /** Applied by the editor's timer at its next tick. */
    void requestSize (int width, int height) override;

    /** Makes the window the kiosk component, or takes it out of kiosk and full screen;
        does nothing outside a running application. */
    void setFullScreen (bool on) override;
    bool isFullScreen() const override { return fullScreen; }

    /** Opens the settings page of the chosen layout at the top-left of the current root,
        replacing an open one, or closes it. */
    void showSettings (bool show) override;

    /** Opens the program list of the chosen layout at the top-left of the current root, unless
        one is open, or closes (deletes) the open lists. The desktop panel opens in write mode
        or select mode; the compact layout ignores writeMode. */
    void showProgramList (bool show, bool writeMode) override;

    /** Opens the comment panel at the top-left of the current root, unless one is open, or
        closes it. */
    void showInfoPanel (bool show) override;

    juce::Component* getCurrentRoot() const override { return currentRoot; }

    static constexpr int timerIntervalMs = 100;

private:
    /** Popup menus open inside the window of the component they belong to. */
    struct ForcePopupsInParentWindow : public juce::LookAndFeel_V2
    {
        juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options& options) override
        {
            return options.getParentComponent();
        }
    };

    void timerCallback() override;
    void setAspectRatioOf (const juce::Component& root);

    /** Sets the size, shrunk in proportion where needed to fit the user area of the display
        the editor is on (the main one before it shows), less its window's frame. */
    void setSizeWithinDisplay (int width, int height);
    juce::Rectangle<int> getDisplayArea() const;

    VeltAudioProcessor& veltProcessor;
    ForcePopupsInParentWindow popupsInParentWindow;
    VeltLookAndFeel lookAndFeel;
    EditorConstrainer constrainer;
    bool sizeRequestPending = false;
    int requestedWidth = 100;
    int requestedHeight = 100;
    bool fullScreen = false;
    std::unique_ptr<IphoneMainComponent> compactRoot;
    std::unique_ptr<MacCardComponent> desktopRoot;
    juce::Component* currentRoot = nullptr;
    std::unique_ptr<juce::Component> settingsPanel;
    std::unique_ptr<MacInfoComponent> commentPanel;
    std::unique_ptr<MacProgramListComponent> desktopProgramList;
    std::unique_ptr<IphoneProgramList> compactProgramList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltAudioProcessorEditor)
};
