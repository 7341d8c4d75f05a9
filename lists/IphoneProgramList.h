#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

class VeltAudioProcessor;

/** The compact program list: 568 x 320 over the whole compact root, with the tabs "Presets"
    and "Community" and a keyboard of its own (two octaves, with octave buttons) to try an
    auditioned program. Opening takes the preview snapshot; its pages commit or cancel and
    close it through the editor's showProgramList. Deleted any other way (with the editor),
    it restores the snapshot; after a commit or cancel that restores nothing.

    The keyboard button slides the keyboard and its octave buttons out below the list or back
    in 150 ms, and the pages grow or shrink to the height left above it. Keys play the core as
    the main views' keys do; keys still held when the keyboard slides out or the list goes are
    released. [message thread] */
class IphoneProgramList : public juce::Component,
                          public juce::MidiKeyboardState::Listener,
                          public juce::Button::Listener
{
public:
    static constexpr int designWidth = 568;
    static constexpr int designHeight = 320;
    static constexpr int tabBarDepth = 24;
    static constexpr int slideMs = 150;

    /** Tabs whose newly shown page gives away the keyboard focus, so a search field on it
        does not keep it. */
    class MyTab : public juce::TabbedComponent
    {
    public:
        MyTab() : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop) {}
        void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;
    };

    explicit IphoneProgramList (VeltAudioProcessor& processor);
    ~IphoneProgramList() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void handleNoteOn (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;

    /** Fits the tabs and every page to the height the keyboard leaves free, with a slide. */
    void layoutForKeyboard();

    bool isKeyboardShown() const noexcept { return keyboardShown; }
    MyTab& getTabs() noexcept { return *tabs; }
    juce::ImageButton& getKeyboardButton() noexcept { return *keyboardButton; }
    juce::MidiKeyboardComponent& getKeyboard() noexcept { return *keyboard; }
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }
    juce::TextButton& getOctaveUpButton() noexcept { return *octaveUpButton; }
    juce::TextButton& getOctaveDownButton() noexcept { return *octaveDownButton; }

private:
    void slideTo (juce::Component& component, juce::Rectangle<int> bounds);

    VeltAudioProcessor& processor;
    juce::MidiKeyboardState keyboardState;
    bool keyboardShown = false;
    std::unique_ptr<MyTab> tabs;
    std::unique_ptr<juce::ImageButton> keyboardButton;
    std::unique_ptr<juce::MidiKeyboardComponent> keyboard;
    std::unique_ptr<juce::TextButton> octaveUpButton, octaveDownButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneProgramList)
};
