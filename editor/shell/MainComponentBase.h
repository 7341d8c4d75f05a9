#pragma once

#include "editor/services/SettingsPanelHost.h"
#include "editor/shell/VisualiserView.h"
#include "orvojuce/widgets/HeldKeyRepeat.h"
#include "processor/VeltAudioProcessor.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <functional>
#include <memory>

namespace orvojuce
{
class OrvoLed;
}

class IphoneLiveViewComponent;
class IphoneSettingsComponent;
class TemporaryExportFolder;

/** What the root views, the live view and the section pages share: the program display, the
    program step buttons, the shared buttons, five controller meters, an on-screen keyboard that
    plays the core, the audio visualiser, the version label and the knob-mode switch.

    How a view uses it:
      1. build its widgets and put the ones it wants driven into the slots (below); a slot left
         empty is skipped everywhere;
      2. pass the clicks its own button listeners do not handle to buttonClicked();
      3. call initialise() as the last step of its constructor: only then does the base listen
         to the processor and start its 20 ms timer;
      4. when it fills the visualiser slot, call detachFromProcessor() first in its destructor,
         before its widgets go: the audio thread pushes into the visualiser until then.

    Threads: everything runs on the message thread except audioBlockProcessed (audio thread)
    and currentProgramChanged, programLoaded and programModifiedChanged (whatever thread changed
    the program or a parameter), which only mark the display and trigger the asynchronous update.
    The processor reaches the view through a member of its own (ProcessorLink), never through
    the view itself: a subclass's constructor and destructor rewrite the view's vtable pointers
    while it is registered, which a virtual call from the audio or a host thread would race.
*/
class MainComponentBase : public juce::Component,
                          public juce::Timer,
                          public juce::MidiKeyboardState::Listener,
                          public juce::AsyncUpdater,
                          public SettingsPanelHost
{
public:
    /** Non-owning pointers to the widgets the subclass built and the base drives. Filled before
        initialise() and left alone afterwards (the audio thread reads the visualiser slot). */
    struct WidgetSlots
    {
        juce::Label* programNumber = nullptr;   ///< " 000", or "*000" when the program differs from its bank entry
        juce::Label* programName = nullptr;     ///< editable by the subclass; an edit renames the program
        juce::Button* programList = nullptr;    ///< opens the program list in select mode
        juce::Button* previousProgram = nullptr;///< steps down; fires on press and repeats while held
        juce::Button* nextProgram = nullptr;    ///< steps up; fires on press and repeats while held
        juce::Button* info = nullptr;           ///< opens the comment panel
        juce::Button* settings = nullptr;       ///< opens the compact settings page over this view
        juce::Button* write = nullptr;          ///< opens the compact overwrite list
        juce::Button* upload = nullptr;         ///< asks, then uploads the program
        juce::Button* keyboardToggle = nullptr; ///< shows or hides the keyboard and octave buttons
        orvojuce::OrvoLed* breathMeter = nullptr;
        orvojuce::OrvoLed* vibratoMeter = nullptr;
        orvojuce::OrvoLed* rawVibratoMeter = nullptr;
        orvojuce::OrvoLed* glideMeter = nullptr;
        orvojuce::OrvoLed* pitchBendMeter = nullptr;
        juce::MidiKeyboardComponent* keyboard = nullptr;   ///< must be built on getKeyboardState()
        juce::Button* octaveUp = nullptr;
        juce::Button* octaveDown = nullptr;
        VisualiserView* visualiser = nullptr;
        juce::Label* version = nullptr;         ///< "ver. " and the application's version
        juce::Button* liveView = nullptr;       ///< opens the live view over this view
    };

    static constexpr int timerIntervalMs = 20;
    static constexpr int keyboardLowestNote = 48;
    static constexpr int keyboardHighestNote = 72;
    static constexpr int keysPerKeyboardWidth = 15;
    static constexpr int visualiserBufferSize = 128;

    explicit MainComponentBase (VeltAudioProcessor& processor);
    ~MainComponentBase() override;

    /** The last step of every subclass constructor: wires the filled slots, fills the program
        display, registers with the processor and starts the timer. */
    virtual void initialise();

    /** Releases the keyboard's held keys, stops the processor's notifications and the audio tap
        and stops the timer. Idempotent; the destructor calls it too, but a view that fills the
        visualiser slot must call it before deleting its widgets. */
    void detachFromProcessor();

    /** The shared click handler for the slot buttons; other buttons do nothing. */
    void buttonClicked (juce::Button* button);

    /** Shows or hides the keyboard and the octave buttons; hiding releases held keys. */
    void toggleKeyboard();

    /** Opens the live view over this view, replacing an open one, or closes it. While it is
        open this view's meters and audio tap rest; closing clears the visualiser. */
    void showLiveView (bool show);
    bool isLiveViewShown() const noexcept { return liveViewShown.load (std::memory_order_relaxed); }

    /** Opens the compact settings page over this view, replacing an open one, or closes it. */
    void showSettings (bool show);

    /** The open compact settings panel, or nullptr. */
    juce::Component* getSettingsPanel() const noexcept;

    /** The settings pages' close: showSettings (false). */
    void closeSettingsPanel() override;

    /** Opens the compact overwrite list over this view, replacing an open one, or closes it. */
    void showProgramListForWrite (bool show);

    /** Writes the current program into a temporary program file and asks where to save it. */
    void exportProgramFile();

    /** Saves the pending export to chosen: an empty file means the player cancelled. The
        temporary folder is removed either way. The save dialog calls this. */
    void saveExportTo (const juce::File& chosen);

    /** Asks whether to upload; Yes starts an UploadTask. */
    void confirmUpload();
    void uploadConfirmed (int result);
    void uploadFinished (bool success);

    /** The uploader: a modal progress window over the processor's upload on a thread of its
        own. It owns itself and is deleted by the message that carries its result. */
    class UploadTask;

    /** The program-name label's text-change callback. */
    void programNameEdited();

    //==============================================================================
    void mouseDown (const juce::MouseEvent& event) override;
    void resized() override;
    void timerCallback() override;
    void handleNoteOn (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleAsyncUpdate() override;

    /** The processor's notifications (see VeltAudioProcessor::Listener). Those that arrive on
        other threads are not virtual, so that no call reads a vtable pointer under change. */
    void audioBlockProcessed (const juce::AudioBuffer<float>& buffer);
    void currentProgramChanged (int index);
    /** Rows moved: the current program keeps its entry, so its number may have changed. */
    void programListChanged();
    void programLoaded();
    void programModifiedChanged (bool modified);
    virtual void knobModeChanged (int mode);
    virtual void fxBypassChanged (int, bool) {}

    /** What the processor calls in this view's place, registered from initialise() until
        detachFromProcessor(). */
    const VeltAudioProcessor::Listener& getProcessorListener() const noexcept { return processorLink; }

protected:
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }

    /** The repeat of a held step button (first after 500 ms, then every 100 ms). */
    orvojuce::HeldKeyRepeat& getProgramStepRepeat() noexcept { return programStepRepeat; }

    /** Opens the save dialog; the result reaches onChosen on the message thread. */
    virtual void launchSaveDialog (juce::FileChooser& chooser, std::function<void (const juce::FileChooser&)> onChosen);

    VeltAudioProcessor& processor;
    WidgetSlots slots;

private:
    /** Follows the step buttons' states for the repeat; the clicks go their own way. */
    struct StepButtonWatcher : public juce::Button::Listener
    {
        explicit StepButtonWatcher (orvojuce::HeldKeyRepeat& r) : repeat (r) {}
        void buttonClicked (juce::Button*) override {}
        void buttonStateChanged (juce::Button* button) override { repeat.keyStateChanged (*button); }

        orvojuce::HeldKeyRepeat& repeat;
    };

    /** Whole before the view registers it and after the view removes it, and final, so its
        vtable pointer never changes while other threads call it. */
    struct ProcessorLink final : public VeltAudioProcessor::Listener
    {
        explicit ProcessorLink (MainComponentBase& v) : view (v) {}

        void audioBlockProcessed (const juce::AudioBuffer<float>& buffer) override { view.audioBlockProcessed (buffer); }
        void currentProgramChanged (int index) override { view.currentProgramChanged (index); }
        void programListChanged() override { view.programListChanged(); }
        void programLoaded() override { view.programLoaded(); }
        void programModifiedChanged (bool modified) override { view.programModifiedChanged (modified); }
        void knobModeChanged (int mode) override { view.knobModeChanged (mode); }
        void fxBypassChanged (int effectIndex, bool bypassed) override { view.fxBypassChanged (effectIndex, bypassed); }

        MainComponentBase& view;
    };

    void markDisplayDirty();
    void refreshDisplayLater();
    void refreshKeyWidth();
    void shiftKeyboard (int semitones);
    void updateMeters();
    void showAlert (const juce::String& title, const juce::String& message);

    juce::MidiKeyboardState keyboardState;
    ProcessorLink processorLink { *this };
    std::unique_ptr<juce::Component> overwriteList;
    std::unique_ptr<IphoneSettingsComponent> settingsPage;
    std::unique_ptr<IphoneLiveViewComponent> liveView;
    std::atomic<bool> displayDirty { true };
    std::atomic<bool> liveViewShown { false };
    bool attached = false;

    orvojuce::HeldKeyRepeat programStepRepeat;
    StepButtonWatcher stepButtonWatcher { programStepRepeat };
    juce::Component::SafePointer<juce::Button> watchedPrevious, watchedNext;

    std::unique_ptr<juce::FileChooser> exportFileChooser;
    std::unique_ptr<TemporaryExportFolder> exportFolder;
    juce::File exportFile;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponentBase)
};
