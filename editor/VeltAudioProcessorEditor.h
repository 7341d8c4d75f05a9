#pragma once

#include "editor/services/EditorServices.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class IphoneMainComponent;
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

    // The panels over the roots come with the settings pages, the program lists and the
    // comment panel; until those exist there is nothing to open or close.
    void showSettings (bool) override {}
    void showProgramList (bool, bool) override {}
    void showInfoPanel (bool) override {}

    juce::Component* getCurrentRoot() const override { return currentRoot; }

    static constexpr int timerIntervalMs = 100;

private:
    void timerCallback() override;
    void setAspectRatioOf (const juce::Component& root);

    VeltAudioProcessor& veltProcessor;
    bool sizeRequestPending = false;
    int requestedWidth = 100;
    int requestedHeight = 100;
    bool fullScreen = false;
    std::unique_ptr<IphoneMainComponent> compactRoot;
    std::unique_ptr<MacCardComponent> desktopRoot;
    juce::Component* currentRoot = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltAudioProcessorEditor)
};
