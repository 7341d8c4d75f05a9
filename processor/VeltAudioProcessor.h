#pragma once

#include "online/CommunityPatch.h"
#include "processor/SwitchEncListener.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class VeltCore;
struct ProgramRecord;
class EffectChain;
class LoadingThread;
class OrvofxCore;
class ProgramBank;
class ProgramCompleter;
class ProcessorSettings;
class ProgramChangeRelay;
class EditorServices;
class UpdateChecker;
class UpdateRetryTimer;

namespace orvojuce
{
class HttpClient;
}

/** The plug-in processor: owns the synthesis core, the five effects, the host
    parameters and the program bank, turns MIDI into core events and tells its
    listeners what changed.

    Threads: every method says where it runs. Unmarked ones are [message thread]: program
    operations, the bank, the settings and the user-interface values. Host parameter changes
    may arrive on any thread; they reach the engine through its rings, keep their flags in
    atomics and notify the listeners on that thread.
*/
class VeltAudioProcessor : public juce::AudioProcessor,
                           public juce::AudioProcessorParameter::Listener,
                           public SwitchEncListener
{
public:
    /** Notifications to the user interface; every operation has an empty default.
        Each arrives on the thread that caused it: the message thread, except as marked. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** [audio thread] The finished block, only when the listener lock was free. */
        virtual void audioBlockProcessed (const juce::AudioBuffer<float>& buffer) {}
        virtual void currentProgramChanged (int index) {}
        virtual void programListChanged() {}
        virtual void programNameChanged (int index) {}
        virtual void programLoaded() {}
        virtual void knobModeChanged (int mode) {}
        /** [any thread] From host parameter changes on the thread that made them: only set
            flags and trigger asynchronous updates here. */
        virtual void programModifiedChanged (bool modified) {}
        virtual void functionKeyPressed (int key) {}
        virtual void fxBypassChanged (int effectIndex, bool bypassed) {}
        virtual void communityPatchListChanged() {}
        virtual void communityPatchDownloaded (int patchIndex) {}
        virtual void communityPatchDownloadFailed (int patchIndex, juce::String message) {}
        virtual void communityPatchDeleted (juce::String uuid) {}
        virtual void communityPatchDeleteFailed (juce::String uuid, juce::String message) {}
    };

    static constexpr int numCoreParameters = 200;
    static constexpr int numEffects = 5;
    static constexpr int scratchCapacity = 2048;

    /** The sample rates the processor renders at; any other rate renders silence. */
    static constexpr double lowestSampleRate = 8000.0;
    static constexpr double highestSampleRate = 768000.0;

    /** The buses a processor starts with: a stereo input and a stereo output, both inactive
        as the framework makes them, or with the output active (the VST3 check build in tools/). */
    enum class InitialBuses { inactive, activeOutput };

    explicit VeltAudioProcessor (InitialBuses buses = InitialBuses::inactive);
    ~VeltAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "VELT3"; }

    /** [message thread, audio stopped] */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}

    /** [audio thread] Under the callback lock, which the wrapper holds around it. */
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    /** [message thread] A new editor, or nullptr before construction has finished. Defined in
        the plug-in entry (app/plugin), the one place that links the processor and the editor. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override;
    int getCurrentProgram() override { return currentProgramIndex; }
    /** [any thread] Selects bank slot index. Hosts call this from their own threads (a VST3
        host's program parameter arrives with the audio); off the message thread the selection,
        which parses the program and tells the listeners, is handed to the message thread as a
        MIDI program change is, the last one winning. */
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    /** [any thread] Forwards the parameter's value to the core or its effect, updates its
        changed flag and the modified state, and tells the listeners on the caller's thread. */
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    void handleSwitchEncMessage (const char* message) override;

    //==============================================================================
    /** Registers or removes a listener under the listener lock. */
    void addProcessorListener (Listener* listener);
    void removeProcessorListener (Listener* listener);

    /** [any thread] Calls notify (listener) on every registered listener, in registration
        order, on the caller's thread. Listeners are added and removed on the message thread
        only, so the message thread walks them without a lock; any other thread walks them
        under the listener lock, which the audio thread only tries (skipping the call when it
        is busy), so that no listener is called after its removal returned. */
    template <typename Notify>
    void callListeners (Notify&& notify)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            walkListeners (notify);
        }
        else if (isAudioThread())
        {
            const juce::ScopedTryLock lock (listenerLock);

            if (lock.isLocked())
                walkListeners (notify);
        }
        else
        {
            const juce::ScopedLock lock (listenerLock);
            walkListeners (notify);
        }
    }

    /** The lock the audio tap only tries; held by additions and removals. */
    const juce::CriticalSection& getListenerLock() const noexcept { return listenerLock; }

    //==============================================================================
    /** [any thread] The engine; its own methods say their threads. */
    VeltCore& getCore() noexcept { return *core; }
    OrvofxCore& getEffect (int index) noexcept;
    int getNumEffects() const noexcept { return numEffects; }

    /** [any thread] True until the shared wave tables are ready; the audio block is silent meanwhile. */
    bool isLoadingWaveTables() const;
    const LoadingThread* getLoadingThread() const noexcept { return loadingThread.get(); }

    /** [any thread] Set as the last step of construction; createEditor builds nothing before. */
    bool isConstructed() const noexcept { return constructed.load(); }

    //==============================================================================
    int getNumHostParameters() const noexcept { return numHostParameters; }
    int getEffectParameterIndex (const juce::String& effectName) const;
    void snapshotParameters();
    void bypassEffect (const juce::String& effectName);
    /** [any thread] */
    void setHostParameterValue (int hostIndex, float plainValue);
    /** [any thread] */
    float getHostParameterValue (int hostIndex) const;

    /** [any thread] The modified state, as the last change left it. */
    bool isParameterChanged (int hostIndex) const;
    bool isModified() const noexcept { return modified.load(); }
    bool isNameChanged() const noexcept { return nameChanged.load(); }
    bool areParametersModified() const noexcept { return parametersModified.load(); }

    //==============================================================================
    // Current program, audition and bank.
    std::unique_ptr<juce::XmlElement> createCurrentProgramXml() const;

    /** Loads the tree's program into the core (the core's part prepared first, the callback
        lock held only to hand it over) and its effect programs into the effects. */
    void applyProgramXml (const juce::XmlElement& tree, bool notify);

    /** [any thread] The core's part of a program state tree, read and mapped into record
        without touching the engine; false (printing why) when the core's reader rejects it. */
    static bool prepareCoreProgram (const juce::XmlElement& tree, ProgramRecord& record);

    /** [any thread but the audio thread] Hands a prepared core program to the core, holding
        the callback lock only for the hand-over, so the render waits for no parsing. */
    void handOverCoreProgram (const ProgramRecord& record);
    void applyFxProgramXml (const juce::XmlElement& entry);
    void syncHostParameters();
    static juce::String getChildElementText (const juce::XmlElement* parent, const juce::String& tag);

    static juce::String computePatchMD5 (juce::XmlElement* tree);
    static juce::String hashProgramTree (const juce::XmlElement* tree);
    static juce::String getPatchMD5 (const juce::XmlElement* tree);

    void beginPreview();
    /** Loads bank slot index (or user preset index) into the engine without telling the host;
        an index that names no program is ignored. */
    void previewProgram (int index, bool fromUserPresets);
    void endPreview (bool restore);
    bool isPreviewing() const noexcept { return previewing; }
    bool updateModifiedState();
    juce::String getCurrentProgramName() const;
    void setCurrentProgramName (const juce::String& name);
    static juce::String getProgramField (const juce::XmlElement* tree, const juce::String& field);
    bool isCurrentProgramUnchanged() const;

    void setProgramComment (const juce::String& text);
    juce::String getProgramComment() const;
    void setProgramAuthor (const juce::String& text);

    void loadPresetBank (bool force);
    void savePresetBank();
    void createDefaultBank();
    /** The bank tree ("Programs", one program state tree per slot); null before the first load. */
    const juce::XmlElement* getPresetBankTree() const;
    /** Replaces the bank in memory by tree as it is (a loaded backup), saving and selecting
        nothing: the next save of the bank writes it. A null tree changes nothing. */
    void replacePresetBankTree (std::unique_ptr<juce::XmlElement> tree);
    void upgradePresetBank();
    void completeProgramTree (juce::XmlElement& tree) const;
    void completeCoreParameters (juce::XmlElement& parameters) const;
    void completeFxEntry (juce::XmlElement& entry) const;
    /** Overwrites slot index with the current program and saves; false when index is no slot. */
    bool storeCurrentProgram (int index);
    /** Moves rows as a block to insertIndex; the current program keeps its row. */
    juce::SparseSet<int> moveBankPrograms (const juce::SparseSet<int>& rows, int insertIndex);
    const juce::XmlElement* getBankProgram (int index) const;
    juce::String getBankProgramComment (int index) const;
    juce::String getBankProgramAuthor (int index) const;
    juce::URL getPresetBankUrl() const;

    void loadUserPresets();
    int getNumUserPresets() const;
    const juce::XmlElement* getUserPreset (int index) const;
    juce::String getUserPresetName (int index) const;
    void selectUserPreset (int index);
    void openProgramFileChooser();
    /** Loads a program file into the engine; false when it is no program file. */
    bool loadProgramFile (const juce::String& path);

    /** The user-interface values of a restored host state, delivered on the message thread. */
    struct RestoredState
    {
        bool hasKnobMode = false, hasMobileEditor = false, hasMobileEditorSize = false, hasDesktopEditorSize = false, hasEditorSize = false;
        int knobMode = 0;
        bool mobileEditor = false;
        int mobileEditorSize = 1, desktopEditorSize = 5, editorWidth = -1, editorHeight = -1;
        juce::Array<int> bypassIndices;
        juce::Array<bool> bypassValues;

        bool needsDelivery() const noexcept
        {
            return hasKnobMode || hasMobileEditor || hasMobileEditorSize || hasDesktopEditorSize || hasEditorSize || ! bypassIndices.isEmpty();
        }
    };

    /** Applies what setStateInformation restored to the listeners and the open editor. */
    void deliverRestoredState (const RestoredState& restored);

    //==============================================================================
    // User-interface values kept by the processor and saved in the host state. The setters
    // that reach the open editor run on the message thread, as its services do.
    void setKnobMode (int mode);
    int getKnobMode() const noexcept { return knobMode; }
    void setMobileEditor (bool on);
    bool isMobileEditor() const noexcept { return mobileEditor; }
    void setMobileEditorSize (int size);
    int getMobileEditorSize() const noexcept { return mobileEditorSize; }
    void setDesktopEditorSize (int size);
    int getDesktopEditorSize() const noexcept { return desktopEditorSize; }
    void setEditorSize (int width, int height);
    int getEditorWidth() const noexcept { return editorWidth; }
    int getEditorHeight() const noexcept { return editorHeight; }
    void setFxBypass (int effectIndex, bool bypassed);
    bool getFxBypass (int effectIndex) const;
    void setBackgroundAudio (bool on) { backgroundAudio = on; }
    bool getBackgroundAudio() const noexcept { return backgroundAudio; }
    /** [any thread] */
    void setMidiProgramChangeFilter (bool on) { midiProgramChangeFilter.store (on); }
    bool getMidiProgramChangeFilter() const noexcept { return midiProgramChangeFilter.load(); }

    /** [any thread] Exchanged by the editor so that one update check starts per processor. */
    std::atomic<bool> updateCheckStarted { false };

    /** [message thread] The open editor's services, read under the callback lock; nullptr
        when no editor is open. */
    EditorServices* getEditorServices() const;

    /** [message thread] The root view of the open editor, or nullptr when no editor is open. */
    juce::Component* getEditorMainComponent() const;

    //==============================================================================
    // Community patch exchange and update check (configured by the service configuration).

    class FetchPatchDataThread;
    using Clock = std::function<juce::int64()>;

    /** [message thread] Starts a list fetch unless the last one that found patches is less
        than five minutes old (by the community clock). */
    void refreshPatchListIfStale();
    /** [fetch thread] The list request; the body text, or empty on any failure. */
    juce::String fetchPatchList();
    /** [message thread] Stores the text and rebuilds the filtered list; no notification. */
    void setPatchSearchText (const juce::String& text);
    /** [message thread] Sorts the filtered list by "programName", "authorName", "comment" or
        "uploadDate", then notifies. */
    void sortPatchList (const juce::String& column, bool forwards);
    /** [any thread] communityPatchListChanged reaches every listener on the message thread. */
    void notifyPatchListChanged();

    /** [message thread] The rows of the community lists; patch indices index this array. */
    const juce::Array<CommunityPatch>& getFilteredPatches() const noexcept { return filteredPatches; }
    const juce::Array<CommunityPatch>& getAllPatches() const noexcept { return allPatches; }
    juce::int64 getLastPatchFetchMs() const noexcept { return lastPatchFetchMs.load(); }

    /** [message thread] Fetches a row's program text once; reports through the listeners. */
    void downloadPatch (int index);
    /** [message thread] Applies a downloaded row as the current program; false when the index
        is out of range or the text is not a program. */
    bool loadCommunityPatch (int index);
    /** [message thread] Asks the service to delete a row; reports through the listeners. */
    void deletePatch (int index);
    static void removePatchByUuid (juce::Array<CommunityPatch>& patches, const juce::String& uuid);
    /** [upload task thread] Uploads the current program; onDone (true) on success. Failures
        are shown through postUploadResult before onDone (false). The request goes through
        client when given, so that another thread can cancel it. */
    void uploadPatch (std::function<void (bool)> onDone, orvojuce::HttpClient* client = nullptr);
    /** [any thread] An OK alert over the open editor's root view, on the message thread. */
    void postUploadResult (const juce::String& title, const juce::String& text);

    /** [message thread] The editor's once-per-processor update check (see UpdateChecker):
        editor is the prompt's parent, an empty baseUrl means the configured channel's, and
        productCode is usually UpdateService::loadConfiguration().productCode. */
    void startUpdateCheck (juce::Component* editor, const juce::String& baseUrl, const juce::String& productCode);

    /** Replaces the clock (milliseconds since 1970) of the list staleness and the update
        prompt times; call before the first use of either. */
    void setServiceClock (Clock clock);

    //==============================================================================
    // Processor settings file and language.

    /** Read at construction, written at destruction. */
    void loadSettings();
    void saveSettings();

    void setUserName (const juce::String& name);
    const juce::String& getUserName() const;
    void setTripKey (const juce::String& key);
    const juce::String& getTripKey() const;
    const juce::String& getTripKeyHash() const;
    void setSaveStatusOnIcloud (bool on);
    bool getSaveStatusOnIcloud() const;
    void setLanguage (const juce::String& lang, bool store);
    const juce::String& getLanguage() const;
    juce::String getControllerName (int index) const;

private:
    /** [message thread] The selection steps of setCurrentProgram. */
    void selectProgram (int index);

    void createParameters();
    void loadProgramResources();
    void renderSpan (juce::AudioBuffer<float>& buffer, juce::MidiBufferIterator& midiEvent,
                     juce::MidiBufferIterator midiEnd, int start, int length, bool lastSpan,
                     int ins, int outs);
    void handleBlockMidi (const juce::MidiMessageMetadata& event, uint32_t time);
    void tapAudio (const juce::AudioBuffer<float>& buffer);
    void recomputeModified();
    bool isAudioThread() const noexcept;

    template <typename Notify>
    void walkListeners (Notify& notify)
    {
        for (int i = 0; i < listeners.size(); ++i)
            if (auto* listener = listeners.getUnchecked (i))
                notify (*listener);
    }
    juce::RangedAudioParameter* getHostParameter (int hostIndex) const;

    /** Converts again the parameter updates a full ring held back (core and effects). */
    void retryHeldBackUpdates();

    // Members in the order the lifecycle builds them; destruction runs in reverse,
    // so the loading thread ends before the effects and the core go away.
    // The chain holds the five effects and their global bypass switches.
    std::unique_ptr<VeltCore> core;
    std::unique_ptr<EffectChain> effects;
    std::unique_ptr<LoadingThread> loadingThread;

    std::unique_ptr<juce::XmlElement> factoryBank;
    std::unique_ptr<juce::XmlElement> userPresets;
    std::unique_ptr<ProgramCompleter> completer;
    std::unique_ptr<ProgramBank> bank;
    std::array<std::unique_ptr<juce::XmlElement>, numEffects> defaultFxPrograms;
    int currentProgramIndex = 0;
    // Written by host parameter changes on any thread, so every flag is an atomic.
    std::atomic<bool> modified { false };
    std::atomic<bool> nameChanged { false };
    std::atomic<bool> parametersModified { false };
    int numHostParameters = 0;
    std::unique_ptr<std::atomic<float>[]> parameterSnapshot;
    std::unique_ptr<std::atomic<bool>[]> parameterChanged;
    juce::String rememberedProgramName;
    std::vector<float> scratchBuffer;
    std::unique_ptr<juce::XmlElement> previewStash;
    bool previewing = false;
    std::atomic<bool> midiProgramChangeFilter { true };
    bool mobileEditor = false;
    int mobileEditorSize = 1;
    int desktopEditorSize = 5;
    int editorWidth = -1;
    int editorHeight = -1;
    int knobMode = 1;
    bool backgroundAudio = false;
    juce::CriticalSection listenerLock;
    juce::Array<Listener*> listeners;
    std::unique_ptr<juce::FileChooser> programFileChooser;
    std::unique_ptr<ProcessorSettings> settings;

    std::unique_ptr<ProgramChangeRelay> programChangeRelay;

    void installFetchedPatches (juce::Array<CommunityPatch> records, bool wasArray);

    Clock serviceClock { [] { return juce::Time::currentTimeMillis(); } };
    juce::Array<CommunityPatch> allPatches;
    juce::Array<CommunityPatch> filteredPatches;
    juce::String patchSearchText;
    std::atomic<juce::int64> lastPatchFetchMs { 0 };
    std::unique_ptr<FetchPatchDataThread> fetchPatchDataThread;
    std::unique_ptr<UpdateChecker> updateChecker;

    std::unique_ptr<UpdateRetryTimer> updateRetryTimer;

    // Serialises the writers of effect parameters, so a retry never overtakes a newer value.
    juce::CriticalSection effectWriteLock;
    std::atomic<bool> constructed { false };
    std::atomic<juce::Thread::ThreadID> audioThread { nullptr };
    std::atomic<bool> unsupportedRate { false };
    std::atomic<bool> unsupportedRateReported { false };

    JUCE_DECLARE_WEAK_REFERENCEABLE (VeltAudioProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltAudioProcessor)
};
