#include "editor/shell/MainComponentBase.h"

#include "editor/services/EditorServices.h"
#include "editor/shell/IphoneLiveViewComponent.h"
#include "editor/shell/ProgramExport.h"
#include "editor/shell/UploadTask.h"
#include "engine/VeltCore.h"
#include "lists/IphoneProgramListForWrite.h"
#include "orvojuce/widgets/OrvoAlertComponent.h"
#include "orvojuce/widgets/OrvoLed.h"
#include "processor/ScreenKeyEvents.h"
#include "settings/IphoneSettingsComponent.h"

namespace
{
bool isRotary (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::Rotary || style == juce::Slider::RotaryHorizontalDrag
           || style == juce::Slider::RotaryVerticalDrag || style == juce::Slider::RotaryHorizontalVerticalDrag;
}

void setMeter (orvojuce::OrvoLed* meter, float value)
{
    if (meter != nullptr)
        meter->setValue (value);
}
}

MainComponentBase::MainComponentBase (VeltAudioProcessor& processorToUse)
    : processor (processorToUse),
      programStepRepeat ([this] (juce::Button& button) { buttonClicked (&button); })
{
    keyboardState.addListener (this);
    setWantsKeyboardFocus (true);
}

MainComponentBase::~MainComponentBase()
{
    detachFromProcessor();
    keyboardState.removeListener (this);

    overwriteList.reset();
    settingsPage.reset();
    liveView.reset();
    exportFileChooser.reset();
    exportFolder.reset();
}

void MainComponentBase::initialise()
{
    if (auto* name = slots.programName)
        name->onTextChange = [this] { programNameEdited(); };

    for (auto* step : { slots.previousProgram, slots.nextProgram })
    {
        if (step != nullptr)
        {
            // Fires on the press; the repeat takes over while the button stays down.
            step->setTriggeredOnMouseDown (true);
            step->addListener (&stepButtonWatcher);
        }
    }

    watchedPrevious = slots.previousProgram;
    watchedNext = slots.nextProgram;

    if (auto* keyboard = slots.keyboard)
    {
        keyboard->setAvailableRange (keyboardLowestNote, keyboardHighestNote);
        refreshKeyWidth();
    }

    if (auto* version = slots.version)
        version->setText (juce::String ("ver. ") + JucePlugin_VersionString, juce::dontSendNotification);

    markDisplayDirty();
    processor.addProcessorListener (&processorLink);
    attached = true;
    startTimer (timerIntervalMs);
    handleAsyncUpdate();
}

void MainComponentBase::detachFromProcessor()
{
    // A key held now would otherwise sound on with full breath after its keyboard is gone.
    keyboardState.allNotesOff (0);

    if (attached)
    {
        processor.removeProcessorListener (&processorLink);
        attached = false;
    }

    stopTimer();
    programStepRepeat.stop();

    for (auto* step : { watchedPrevious.getComponent(), watchedNext.getComponent() })
        if (step != nullptr)
            step->removeListener (&stepButtonWatcher);

    watchedPrevious = nullptr;
    watchedNext = nullptr;
}

//==============================================================================
void MainComponentBase::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    if (button == slots.programList)
    {
        if (auto* editor = processor.getEditorServices())
            editor->showProgramList (true, false);
    }
    else if (button == slots.previousProgram)
    {
        const auto current = processor.getCurrentProgram();

        if (current > 0)
            processor.setCurrentProgram (current - 1);
    }
    else if (button == slots.nextProgram)
    {
        const auto current = processor.getCurrentProgram();

        if (current < processor.getNumPrograms() - 1)
            processor.setCurrentProgram (current + 1);
    }
    else if (button == slots.info)
    {
        if (auto* editor = processor.getEditorServices())
            editor->showInfoPanel (true);
    }
    else if (button == slots.write)
    {
        showProgramListForWrite (true);
    }
    else if (button == slots.settings)
    {
        showSettings (true);
    }
    else if (button == slots.upload)
    {
        confirmUpload();
    }
    else if (button == slots.keyboardToggle)
    {
        toggleKeyboard();
    }
    else if (button == slots.octaveUp)
    {
        shiftKeyboard (12);
    }
    else if (button == slots.octaveDown)
    {
        shiftKeyboard (-12);
    }
    else if (button == slots.liveView)
    {
        showLiveView (true);
    }
}

void MainComponentBase::shiftKeyboard (int semitones)
{
    auto* keyboard = slots.keyboard;

    if (keyboard == nullptr)
        return;

    // The window keeps its two octaves; at either end of the MIDI range a shift does nothing.
    const auto low = keyboard->getRangeStart() + semitones;
    const auto high = keyboard->getRangeEnd() + semitones;

    if (low >= 0 && high < 128)
        keyboard->setAvailableRange (low, high);
}

void MainComponentBase::toggleKeyboard()
{
    refreshKeyWidth();

    auto* keyboard = slots.keyboard;

    if (keyboard == nullptr)
        return;

    const auto show = ! keyboard->isVisible();

    if (! show)
        keyboardState.allNotesOff (0);

    keyboard->setVisible (show);

    for (auto* octave : { slots.octaveUp, slots.octaveDown })
        if (octave != nullptr)
            octave->setVisible (show);
}

void MainComponentBase::refreshKeyWidth()
{
    auto* keyboard = slots.keyboard;

    if (keyboard == nullptr || keyboard->getWidth() <= 0)
        return;

    const auto keyWidth = (float) keyboard->getWidth() / (float) keysPerKeyboardWidth;

    if (keyboard->getKeyWidth() != keyWidth)
        keyboard->setKeyWidth (keyWidth);
}

//==============================================================================
void MainComponentBase::showLiveView (bool show)
{
    if (show)
    {
        liveView = std::make_unique<IphoneLiveViewComponent> (processor);
        addAndMakeVisible (*liveView);
        liveViewShown.store (true, std::memory_order_relaxed);
        return;
    }

    if (liveView != nullptr)
    {
        removeChildComponent (liveView.get());
        liveView.reset();
    }

    if (auto* visualiser = slots.visualiser)
        visualiser->clearHistory();

    liveViewShown.store (false, std::memory_order_relaxed);
}

void MainComponentBase::showSettings (bool show)
{
    if (show)
    {
        settingsPage = std::make_unique<IphoneSettingsComponent> (processor);
        addAndMakeVisible (*settingsPage);
        return;
    }

    if (settingsPage != nullptr)
    {
        removeChildComponent (settingsPage.get());
        settingsPage.reset();
    }
}

juce::Component* MainComponentBase::getSettingsPanel() const noexcept
{
    return settingsPage.get();
}

void MainComponentBase::closeSettingsPanel()
{
    showSettings (false);
}

void MainComponentBase::showProgramListForWrite (bool show)
{
    if (overwriteList != nullptr)
    {
        removeChildComponent (overwriteList.get());
        overwriteList.reset();
    }

    if (! show)
        return;

    juce::Component::SafePointer<MainComponentBase> self (this);
    overwriteList = std::make_unique<IphoneProgramListForWrite> (processor, [self]
    {
        if (self != nullptr)
            self->showProgramListForWrite (false);
    });
    addAndMakeVisible (*overwriteList);
    overwriteList->setTopLeftPosition (0, 0);
}

//==============================================================================
void MainComponentBase::confirmUpload()
{
    juce::Component::SafePointer<MainComponentBase> self (this);
    orvojuce::OrvoAlertComponent::showYesNo (this, TRANS ("Upload your program"),
                                             TRANS ("You can upload your program only. Do you agree?"),
                                             [self] (int result)
                                             {
                                                 if (self != nullptr)
                                                     self->uploadConfirmed (result);
                                             });
}

void MainComponentBase::uploadConfirmed (int result)
{
    if (result != 1)
        return;

    // The task owns itself; it may outlive this view, which it then no longer calls.
    juce::Component::SafePointer<MainComponentBase> self (this);
    auto* task = new UploadTask (processor, [self] (bool success)
                                 {
                                     if (self != nullptr)
                                         self->uploadFinished (success);
                                 });
    task->launchThread();
}

void MainComponentBase::uploadFinished (bool success)
{
    // A failure was shown by the upload itself.
    if (success)
        showAlert (TRANS ("Upload Successful"), TRANS ("The program has been uploaded successfully!"));
}

void MainComponentBase::exportProgramFile()
{
    auto folder = std::make_unique<TemporaryExportFolder>();

    if (! folder->exists())
    {
        showAlert (TRANS ("Unexpected Error"), TRANS ("Error happened when creating temporary file."));
        return;
    }

    const auto fileName = ProgramExport::fileNameFor (juce::String::fromUTF8 (processor.getCore().getProgramName().c_str()));
    const auto file = folder->getFolder().getChildFile (fileName);
    auto tree = processor.createCurrentProgramXml();
    auto written = false;

    if (tree != nullptr)
    {
        VeltAudioProcessor::computePatchMD5 (tree.get());
        written = ProgramExport::writeProgramFile (*tree, file);
    }

    if (! written)
    {
        showAlert (TRANS ("Unexpected Error"), TRANS ("Error happened when creating temporary file."));
        return;
    }

    // The chooser goes before its folder: its callback can then never see another export's file.
    exportFileChooser = std::make_unique<juce::FileChooser> ("Choose a file to save...",
                                                             juce::File::getCurrentWorkingDirectory().getChildFile (fileName),
                                                             "*.veltprog", true);
    exportFolder = std::move (folder);
    exportFile = file;

    juce::Component::SafePointer<MainComponentBase> self (this);
    launchSaveDialog (*exportFileChooser, [self] (const juce::FileChooser& chooser)
                      {
                          if (self != nullptr)
                              self->saveExportTo (chooser.getResult());
                      });
}

void MainComponentBase::launchSaveDialog (juce::FileChooser& chooser, std::function<void (const juce::FileChooser&)> onChosen)
{
    chooser.launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                         std::move (onChosen));
}

void MainComponentBase::saveExportTo (const juce::File& chosen)
{
    if (exportFolder == nullptr)
        return;

    const auto saved = chosen.getFullPathName().isEmpty() || ProgramExport::saveCopy (exportFile, chosen);
    exportFolder.reset();
    exportFile = juce::File();

    if (! saved)
        showAlert (TRANS ("Failed to save file"), TRANS ("Failed to save file. Please choose a different name and retry."));
}

void MainComponentBase::showAlert (const juce::String& title, const juce::String& message)
{
    orvojuce::OrvoAlertComponent::showOk (this, title, message);
}

//==============================================================================
void MainComponentBase::programNameEdited()
{
    if (auto* name = slots.programName)
        processor.setCurrentProgramName (name->getText());

    // During a preview the processor ignores the name; the label must not keep it.
    refreshDisplayLater();
}

void MainComponentBase::mouseDown (const juce::MouseEvent&)
{
    grabKeyboardFocus();
}

void MainComponentBase::resized()
{
    refreshKeyWidth();
}

void MainComponentBase::timerCallback()
{
    if (! isLiveViewShown())
        updateMeters();
}

void MainComponentBase::updateMeters()
{
    const auto& core = processor.getCore();

    setMeter (slots.breathMeter, (float) (core.getBreathMsb() * 128 + core.getBreathLsb()) / 16383.0f);
    setMeter (slots.vibratoMeter, 0.5f * core.getVibratoLevel() + 0.5f);
    setMeter (slots.rawVibratoMeter, (float) core.getLastVibratoValue() / 127.0f);
    setMeter (slots.glideMeter, (float) core.getLastGlideValue() / 127.0f);
    setMeter (slots.pitchBendMeter, (float) core.getPitchBendRaw() / 16384.0f + 0.5f);
}

void MainComponentBase::handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity)
{
    ScreenKeyEvents::noteOn (processor.getCore(), midiChannel, midiNoteNumber, velocity);
}

void MainComponentBase::handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float)
{
    ScreenKeyEvents::noteOff (processor.getCore(), midiChannel, midiNoteNumber);
}

void MainComponentBase::handleAsyncUpdate()
{
    if (! displayDirty.exchange (false))
        return;

    if (auto* number = slots.programNumber)
    {
        const auto mark = processor.isCurrentProgramUnchanged() ? " " : "*";
        number->setText (mark + juce::String::formatted ("%03d", processor.getCurrentProgram()), juce::dontSendNotification);
    }

    if (auto* name = slots.programName)
        name->setText (processor.getCurrentProgramName(), juce::dontSendNotification);
}

//==============================================================================
void MainComponentBase::audioBlockProcessed (const juce::AudioBuffer<float>& buffer)
{
    if (! isLiveViewShown())
        if (auto* visualiser = slots.visualiser)
            visualiser->pushBlock (buffer);
}

void MainComponentBase::currentProgramChanged (int)
{
    refreshDisplayLater();
}

void MainComponentBase::programListChanged()
{
    refreshDisplayLater();
}

void MainComponentBase::programLoaded()
{
    refreshDisplayLater();
}

void MainComponentBase::programModifiedChanged (bool)
{
    refreshDisplayLater();
}

void MainComponentBase::knobModeChanged (int mode)
{
    const auto wanted = mode != 0 ? juce::Slider::RotaryHorizontalVerticalDrag : juce::Slider::Rotary;

    // Only this view's own knobs: every page listens and switches its own.
    for (auto* child : getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            if (isRotary (slider->getSliderStyle()) && slider->getSliderStyle() != wanted)
                slider->setSliderStyle (wanted);
}

void MainComponentBase::markDisplayDirty()
{
    displayDirty.store (true);
}

void MainComponentBase::refreshDisplayLater()
{
    // Safe from any thread: many notices before the update runs give one refresh.
    markDisplayDirty();
    triggerAsyncUpdate();
}
