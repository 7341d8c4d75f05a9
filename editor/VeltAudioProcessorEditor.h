#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class IphoneMainComponent;
class MacCardComponent;
class VeltAudioProcessor;

/** The processor's editor: shows the desktop or the compact root view, scaled
    uniformly to the editor's size, and mirrors its size into the processor.
*/
class VeltAudioProcessorEditor : public juce::AudioProcessorEditor,
                                 private juce::Timer
{
public:
    explicit VeltAudioProcessorEditor (VeltAudioProcessor& processor);
    ~VeltAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Shows the desktop root when desktop is true, else the compact root; each is
        built on first use and kept when hidden. Callable from any thread. */
    void setLayout (bool desktop);

    /** 568 x 320, or twice that for size 2; only while the compact layout is chosen. */
    void applyMobileEditorSize (int size);

    /** size x 1752 / (size + 1) by size x 960 / (size + 1), sizes outside 1..5 as 5;
        only while the desktop layout is chosen. */
    void applyDesktopEditorSize (int size);

    /** Applied by the editor's timer at its next tick. */
    void requestSize (int width, int height);

    juce::Component* getCurrentRoot() const noexcept { return currentRoot; }

    static constexpr int timerIntervalMs = 100;

private:
    void timerCallback() override;
    void setAspectRatioOf (const juce::Component& root);

    VeltAudioProcessor& veltProcessor;
    bool sizeRequestPending = false;
    int requestedWidth = 100;
    int requestedHeight = 100;
    std::unique_ptr<IphoneMainComponent> compactRoot;
    std::unique_ptr<MacCardComponent> desktopRoot;
    juce::Component* currentRoot = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltAudioProcessorEditor)
};
