#include "processor/VeltAudioProcessor.h"

#include "app/folders/DataFolders.h"
#include "editor/services/EditorServices.h"
#include "effects/EffectChain.h"
#include "engine/LoadingThread.h"
#include "engine/VeltCore.h"
#include "online/UpdateChecker.h"
#include "processor/FetchPatchDataThread.h"
#include "processor/ProcessorSettings.h"
#include "processor/ProgramChangeRelay.h"
#include "processor/UpdateRetryTimer.h"
#include "programs/ProgramBank.h"
#include "programs/ProgramCompleter.h"
#include "programs/ProgramTree.h"

VeltAudioProcessor::VeltAudioProcessor (InitialBuses buses)
    : juce::AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), false)
                                             .withOutput ("Output", juce::AudioChannelSet::stereo(),
                                                          buses == InitialBuses::activeOutput))
{
    // Posted messages copy weak references on other threads; creating the shared
    // master here keeps those copies from racing on its lazy creation.
    masterReference.getSharedPointer (this);

    loadSettings();

    core = std::make_unique<VeltCore>();
    core->init();

    // The wave cache lives beside the bank, in the product's data folder.
    loadingThread = std::make_unique<LoadingThread> (*core, core->getSampleRate(), locateAppDataProductFolder());
    loadingThread->startThread();

    scratchBuffer.assign (scratchCapacity, 0.0f);

    effects = std::make_unique<EffectChain>();
    createParameters();

    loadProgramResources();
    previewing = false;
    loadPresetBank (false);

    currentProgramIndex = 0;
    selectProgram (0);

    midiProgramChangeFilter = wrapperType != wrapperType_Standalone;

    programChangeRelay = std::make_unique<ProgramChangeRelay> ([this] (int program) { selectProgram (program); });
    fetchPatchDataThread = std::make_unique<FetchPatchDataThread> (*this);
    updateRetryTimer = std::make_unique<UpdateRetryTimer> ([this] { retryHeldBackUpdates(); });
    constructed = true;
}

VeltAudioProcessor::~VeltAudioProcessor()
{
    // Both end their requests and wait for their threads before anything they use goes. The
    // fetch reaches its client through fetchPatchDataThread, so the thread ends before the
    // pointer is cleared.
    fetchPatchDataThread->stop();
    fetchPatchDataThread.reset();
    updateChecker.reset();
    saveSettings();
    updateRetryTimer.reset();
    programChangeRelay.reset();
    masterReference.clear();
    listeners.clear();
}

//==============================================================================
const juce::String VeltAudioProcessor::getProgramName (int index)
{
    return ProgramTree::getProgramName (getBankProgram (index));
}

void VeltAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    if (auto* entry = bank != nullptr ? bank->getProgram (index) : nullptr)
        if (auto* name = ProgramTree::findChild (ProgramTree::getVeltProgram (entry), "Name"))
            ProgramTree::replaceText (*name, newName);

    if (! previewing && index == getCurrentProgram())
    {
        core->setProgramName (newName.toStdString());
        nameChanged = newName != rememberedProgramName;
        modified = nameChanged || parametersModified;
        const bool isModified = modified;
        callListeners ([isModified] (Listener& l) { l.programModifiedChanged (isModified); });
    }

    callListeners ([index] (Listener& l) { l.programNameChanged (index); });
}

int VeltAudioProcessor::getNumPrograms()
{
    return bank != nullptr ? bank->getNumPrograms() : 0;
}

//==============================================================================
void VeltAudioProcessor::handleSwitchEncMessage (const char* message)
{
    if (message == nullptr)
        return;

    const auto length = std::strlen (message);

    if (length >= 3 && message[0] == 'F' && message[2] == '1')
    {
        const auto key = message[1] - '0';
        callListeners ([key] (Listener& l) { l.functionKeyPressed (key); });
    }
}

void VeltAudioProcessor::addProcessorListener (Listener* listener)
{
    const juce::ScopedLock lock (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

void VeltAudioProcessor::removeProcessorListener (Listener* listener)
{
    const juce::ScopedLock lock (listenerLock);
    listeners.removeFirstMatchingValue (listener);
}

//==============================================================================
void VeltAudioProcessor::setKnobMode (int mode)
{
    knobMode = (mode == 0 || mode == 1) ? mode : 0;
    callListeners ([this] (Listener& l) { l.knobModeChanged (knobMode); });
}

void VeltAudioProcessor::setMobileEditor (bool on)
{
    mobileEditor = on;

    if (auto* editor = getEditorServices())
        editor->setLayout (! on);
}

void VeltAudioProcessor::setMobileEditorSize (int size)
{
    mobileEditorSize = size;

    if (auto* editor = getEditorServices())
        editor->applyMobileEditorSize (size);
}

void VeltAudioProcessor::setDesktopEditorSize (int size)
{
    desktopEditorSize = size;

    if (auto* editor = getEditorServices())
        editor->applyDesktopEditorSize (size);
}

void VeltAudioProcessor::setEditorSize (int width, int height)
{
    editorWidth = width;
    editorHeight = height;
}

void VeltAudioProcessor::setFxBypass (int effectIndex, bool bypassed)
{
    if (! juce::isPositiveAndBelow (effectIndex, numEffects))
        return;

    effects->setBypassed (effectIndex, bypassed);
    callListeners ([effectIndex, bypassed] (Listener& l) { l.fxBypassChanged (effectIndex, bypassed); });
}

bool VeltAudioProcessor::getFxBypass (int effectIndex) const
{
    return juce::isPositiveAndBelow (effectIndex, numEffects) && effects->isBypassed (effectIndex);
}

OrvofxCore& VeltAudioProcessor::getEffect (int index) noexcept
{
    return effects->getEffect (index);
}

EditorServices* VeltAudioProcessor::getEditorServices() const
{
    const juce::ScopedLock lock (getCallbackLock());
    return dynamic_cast<EditorServices*> (getActiveEditor());
}

juce::Component* VeltAudioProcessor::getEditorMainComponent() const
{
    if (auto* editor = getEditorServices())
        return editor->getCurrentRoot();

    return nullptr;
}
