#pragma once

#include "engine/DspState.h"
#include "engine/EngineItems.h"
#include "engine/LfoActivityRecord.h"
#include "engine/LockFreeRing.h"
#include "engine/PendingParameters.h"
#include "engine/ParameterTable.h"
#include "engine/ProgramRecord.h"
#include "engine/WaveTableShare.h"
#include "engine/WaveTables.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

namespace juce { class File; }

/** The synthesis engine: one monophonic voice, its state, its tables, its current
    program, the parameter ramps and the two rings through which other threads hand
    work to the audio thread.

    The work is split by module over several files:
      VeltCore.cpp             construction, init/reset driver, rings, render driver
      VeltCoreRamps.cpp        ramp slots
      VeltCoreNotes.cpp        notes and controllers      (initNotes, resetNotes)
      VeltCoreModulation.cpp   vibrato filter, glide, pitch sum, matrix, envelopes, LFOs
                               (initModulation, resetModulation)
      VeltCoreParameters.cpp   setParameter, the setters, applyAllParameters
      VeltCoreOscillators.cpp  oscillators and master phase (initOscillators, resetOscillators)
      VeltCoreFilters.cpp      filters 1 and 2, Filter 3    (initFilters, resetFilters)
      VeltCoreOutput.cpp       decimation, amplifiers, equaliser, exciter, enhancer,
                               DC blocker, master level    (initOutputStage, resetOutputStage)
      VeltCorePrepare.cpp      prepare and the rate-dependent tables
      VeltCoreProgram.cpp      parameter table accessors, program record, tuning

      VeltCorePlan.cpp         what the voice computes in each 64-sample chunk
      VeltCoreVoice.cpp        the fused voice kernel, for each instruction set

    At every 64-sample boundary of the active path the render applies the due items
    and plans the chunk (planChunk). Per output sample it then calls, in this order:
      stepControlSignals (vibrato filter, glide, pitch sum, modulation matrix,
      envelopes, LFOs), the voice kernel (pitches, OS oscillator sub-samples into
      the buses, filter set-up and OS ladder sub-samples into the paths, decimation,
      Filter 3, the output stage from the amplifiers to the master level, into
      outputSample), then tickRamps.
    The idle path calls only stepLfos and tickRamps per sample. Both paths end by adding the
    call's summed LFO outputs to the LFO activity records, once per call.

    Threads: every public method says where it may run. [any thread] methods only queue
    items on the lock-free rings or touch atomics; the writers of the program record take a
    lock of their own that the render never takes; the render reads only the DSP state.
*/
class VeltCore
{
public:
    VeltCore();
    ~VeltCore();

    VeltCore (const VeltCore&) = delete;
    VeltCore& operator= (const VeltCore&) = delete;

    static constexpr uint32_t ringCapacity = 8192;
    static constexpr int chunkSize = 64;
    static constexpr uint32_t allQueued = std::numeric_limits<uint32_t>::max();

    // Enough slots for every ramped variable at once, so that re-applying a whole
    // program never has to steal a running ramp.
    static constexpr int numRampSlots = 96;

    static constexpr int pitchTableSize = 192;
    static constexpr int filterTableSize = 174;
    static constexpr int curveTableSize = 101;
    static constexpr uint32_t exciterLineLength = 65536;
    static constexpr uint32_t enhancerLineLength = 65536;

    struct RampSlot
    {
        float* target;
        float endValue;
        float increment;
        int32_t samplesLeft;
    };

    //==============================================================================
    // Life cycle and processing

    /** [message thread, render stopped] initDefaults, resetRamps, ready, reset. */
    void init();
    void initDefaults();
    void reset();
    bool isReady() const noexcept { return ready; }

    /** [audio thread] Renders numSamples into both outputs; inputs feed the external-input
        waveforms. Allocates nothing and takes no lock.
    */
    void render (const float* const* inputs, float* const* outputs, int numSamples) noexcept;

    //==============================================================================
    // Queueing

    /** [any thread] */
    void pushNote (uint32_t time, uint32_t channel, int32_t note, int32_t velocity) noexcept;

    /** [any thread] A ramp of target to value over seconds. */
    void pushRamp (float* target, float value, float seconds, uint32_t time) noexcept;

    /** [any thread] A ramp whose time the audio thread reads from secondsFrom as it starts it. */
    void pushRamp (float* target, float value, const float* secondsFrom, uint32_t time) noexcept;

    /** [any thread] Stores word whole into target at the next boundary. A push to a full ring is
        dropped and counted; setParameter then converts its parameter again later. */
    void pushData (void* target, uint64_t word) noexcept;
    void pushData (int32_t* target, int32_t value, uint32_t time) noexcept;
    void pushData (float* target, float value, uint32_t time) noexcept;

    //==============================================================================
    // Parameter table, program record and tuning: [any thread] unless marked

    static uint32_t getNumParameters() noexcept { return ParameterTable::numParameters; }
    static const ParameterInfo* getParameterInfo (uint32_t index) noexcept;
    static const char* const* getChoiceLabels (uint32_t index, uint32_t& count) noexcept;
    static std::string valueToText (uint32_t index, float value);
    static float textToValue (uint32_t index, const std::string& text);

    float getParameterValue (uint32_t index) const noexcept;
    std::string getParameterValueText (uint32_t index) const;

    /** [any thread but the audio thread, render stopped] Replaces the program and applies
        it, draining the data ring: the caller keeps the render off meanwhile. */
    void setProgram (const ProgramRecord& record);

    /** A copy of the current program record. */
    ProgramRecord getProgram() const;
    std::string getProgramName() const;
    void setProgramName (std::string text);
    void setProgramAuthor (std::string text);
    std::string getProgramComment() const;
    void setProgramComment (std::string text);

    /** [message thread] Clamps the reference A4 to 435..445 Hz and derives the tuning offset. */
    void setTuning (double hz) noexcept;
    double getA4Frequency() const noexcept { return a4Frequency; }
    float getTuningOffset() const noexcept { return tuningOffset.load (std::memory_order_relaxed); }

    //==============================================================================
    // Meters: [any thread], relaxed loads of single words, for the views' meters and LEDs

    /** The last pitch bend, -8192..8191. */
    int32_t getPitchBendRaw() const noexcept { return pitchBendRaw.load (std::memory_order_relaxed); }
    /** The breath value's high and low 7 bits, 0..127 each. */
    int32_t getBreathMsb() const noexcept { return breathMsb.load (std::memory_order_relaxed); }
    int32_t getBreathLsb() const noexcept { return breathLsb.load (std::memory_order_relaxed); }
    /** The last vibrato and glide controller values, 0..127. */
    int32_t getLastVibratoValue() const noexcept { return lastVibratoValue.load (std::memory_order_relaxed); }
    int32_t getLastGlideValue() const noexcept { return lastGlideValue.load (std::memory_order_relaxed); }
    /** The vibrato modulation, -1..1, as the last rendered block left it. */
    float getVibratoLevel() const noexcept { return vibratoLevel.load (std::memory_order_relaxed); }
    /** Envelope eg's output (0..3), 0..1, as the last rendered block left it. */
    float getEnvelopeLevel (int eg) const noexcept
    {
        return eg >= 0 && eg < static_cast<int> (envelopeLevels.size()) ? envelopeLevels[static_cast<size_t> (eg)].load (std::memory_order_relaxed) : 0.0f;
    }

    /** [the views' message thread, one taker] LFO lfo's (0 or 1) mean output, 0..1, over the
        samples rendered since the previous take, or the previous mean when none was rendered. */
    float takeLfoActivity (int lfo) noexcept
    {
        return lfo >= 0 && lfo < static_cast<int> (lfoActivity.size()) ? lfoActivity[static_cast<size_t> (lfo)].take() : 0.0f;
    }

    /** [audio thread, or while the render is stopped] The DSP state itself, for tests; the
        views read the meters above. */
    const DspState& getDspState() const noexcept { return dsp; }

    double getSampleRate() const noexcept { return sampleRate; }
    int32_t getOversampling() const noexcept { return oversampling; }

    //==============================================================================
    // --- notes and controllers: [any thread]
    void handleController (int32_t channel, int32_t number, int32_t value, uint32_t time) noexcept;
    void handlePitchBend (int32_t value, uint32_t time) noexcept;
    void handleMidiMessage (int32_t status, int32_t data1, int32_t data2, uint32_t time) noexcept;
    void setBreathController (int32_t number) noexcept;
    void setVibratoController (int32_t number) noexcept;
    void setGlideController (int32_t number) noexcept;
    int32_t getBreathController() const noexcept { return breathController.load (std::memory_order_relaxed); }
    int32_t getVibratoController() const noexcept { return vibratoController.load (std::memory_order_relaxed); }
    int32_t getGlideController() const noexcept { return glideController.load (std::memory_order_relaxed); }
    void setBreathLsb (int32_t value) noexcept;

    //==============================================================================
    // --- parameter dispatch

    /** [any thread] Clamps, stores and converts; the audio thread receives only ring items.
        When an item does not fit into a full ring, the parameter is marked and converted again
        from its stored value by the next setParameter or applyPendingParameters, so the latest
        value always arrives; "Data queue full!!" is printed at most once a second. */
    void setParameter (uint32_t index, uint32_t sampleOffset, float value) noexcept;

    /** [any thread] Converts again every parameter that did not fit; true when none waits afterwards. */
    bool applyPendingParameters() noexcept;
    bool hasPendingParameters() const noexcept { return pendingParameters.any(); }

    /** [any thread but the audio thread, render stopped] Re-sends every stored value and
        applies the data items at once. */
    void applyAllParameters() noexcept;

    /** Pushes that found a ring full since construction. */
    uint32_t getDroppedPushCount() const noexcept { return droppedPushes.load (std::memory_order_relaxed); }

    //==============================================================================
    // --- preparation and tables

    /** [message thread, render stopped] */
    void prepare (double newSampleRate);

    /** Takes this core's share of the process-wide wave tables, loading or building them at
        buildSampleRate when no core holds them (the wave cache lives in cacheFolder); waits
        while another thread builds them. [loading thread] Run by LoadingThread. Once per core;
        false when the tables cannot be had. */
    bool acquireWaveTables (double buildSampleRate, const juce::File& cacheFolder);

    /** Gives the share back (the destructor does so too); the last core's release frees them. */
    void releaseWaveTables();

    bool hasWaveTables() const noexcept;

    /** The shared tables; complete while hasWaveTables() is true. */
    const WaveTables& getWaveTables() const noexcept;

    /** Read-only view of the rate-dependent tables that prepare fills. */
    struct PreparedTables
    {
        const float* pitchIncrements;
        const float* filterCutoff;
        const float* filterStage;
        const float* filterFeedback;
        const float* attackCurve;
        const float* decayReleaseCurve;
        const float* lfoRateCurve;
        const float* glideCurve;
    };

    PreparedTables getPreparedTables() const noexcept
    {
        return { pitchIncrements, filterCutoffTable, filterStageTable, filterFeedbackTable,
                 attackCurve, decayReleaseCurve, lfoRateCurve, glideCurve };
    }

    //==============================================================================
    // --- program xml

    /** [any thread] Renders the current program as program XML text (indented, no declaration)
        into a new NUL-terminated buffer; returns its size in bytes including the NUL. */
    size_t writeProgramXml (std::unique_ptr<char[]>& text) const;

    /** [any thread] Parses program XML text into record when VELTState > CurrentProgram >
        VELTProgram with Name, Author, Comment and Parameters are present. Each failure prints
        one line to standard output and leaves record as it was. Touches no core. */
    static bool parseProgramXml (const char* text, ProgramRecord& record);

    /** [any thread but the audio thread, render stopped] parseProgramXml, then setProgram on
        success. */
    bool readProgramXml (const char* text);

private:
    //==============================================================================
    // Render driver and rings (VeltCore.cpp)
    void renderIdle (float* const* outputs, int numSamples) noexcept;
    void publishMeters() noexcept;
    void publishLfoActivity (int renderedSamples) noexcept;
    void processEvents (uint32_t limit) noexcept;
    void applyDataUntil (uint32_t limit) noexcept;
    static void storeDataItem (const DataItem& item) noexcept;

    //==============================================================================
    // Ramps (VeltCoreRamps.cpp)
    void startRamp (float* target, float value, float seconds) noexcept;
    void tickRamps() noexcept;
    void finishRamps() noexcept;
    void resetRamps() noexcept;
    void addRunningRamp (size_t slotIndex) noexcept;
    void removeRunningRamp (int position) noexcept;

    //==============================================================================
    // --- notes and controllers
    void initNotes() noexcept;
    void resetNotes() noexcept;
    void applyNote (int32_t note, int32_t velocity) noexcept;
    bool isKeyHeld() const noexcept;
    void noteOn (int32_t note, int32_t velocity) noexcept;
    void noteOff (int32_t note) noexcept;
    void restartEnvelope (int eg) noexcept;
    void pushBreath (uint32_t time) noexcept;

    //==============================================================================
    // --- modulation
    void initModulation() noexcept;
    void resetModulation() noexcept;
    void stepControlSignals() noexcept;
    void stepVibratoFilter() noexcept;
    void stepGlide() noexcept;
    void stepPitchSum() noexcept;
    void stepModulationMatrix() noexcept;
    void stepEnvelopes() noexcept;
    void stepLfos() noexcept;
    bool areEnvelopesIdle() const noexcept;

    //==============================================================================
    // --- parameter dispatch
    void storeAndConvert (uint32_t index, float value) noexcept;
    void convertParameter (uint32_t index, float value) noexcept;
    void convertParameterValue (uint32_t index, float value) noexcept;
    void applyPendingLocked() noexcept;
    void reportFullRing() noexcept;
    void countDroppedPush() noexcept { droppedPushes.fetch_add (1, std::memory_order_relaxed); }

    void setOscSync (int oscillator, float value) noexcept;
    void setOscSemi (int oscillator, float value) noexcept;
    void setOscTune (int oscillator, float value) noexcept;
    void setOscSawLevel (int oscillator, float value) noexcept;
    void setOscTriLevel (int oscillator, float value) noexcept;
    void setOscPwmLevel (int oscillator, float value) noexcept;
    void setOscPwmWidth (int oscillator, float value) noexcept;
    void setOsc4NoiseLevel (float value) noexcept;
    void setOsc4NoiseLoFi (float value) noexcept;
    void setOscOutput1 (int oscillator, float value) noexcept;
    void setOscOutput2 (int oscillator, float value) noexcept;
    void setOscWaveform2 (int oscillator, float value) noexcept;
    void setFilterType (int filter, float value) noexcept;
    void setFilterFrequency (int filter, float value) noexcept;
    void setFilterResonance (int filter, float value) noexcept;
    void setFilterKeyTrack (int filter, float value) noexcept;
    void setFilterBreath (int filter, float value) noexcept;
    void setFilterBreathSubMod (int filter, float value) noexcept;
    void setFilterConnection (float value) noexcept;
    void setFilter3Enabled (float value) noexcept;
    void setFilter3Stages (float value) noexcept;
    void setFilter3Frequency (float value) noexcept;
    void setFilter3Resonance (float value) noexcept;
    void setFilter3Mix (float value) noexcept;
    void setAmpLevel (int amp, float value) noexcept;
    void setAmpBreath (int amp, float value) noexcept;
    void setAmpBreathSubMod (int amp, float value) noexcept;
    void setEgAttack (int eg, float value) noexcept;
    void setEgDecay (int eg, float value) noexcept;
    void setEgSustain (int eg, float value) noexcept;
    void setEgRelease (int eg, float value) noexcept;
    void setEgRetrigger (int eg, float value) noexcept;
    void setLfoWaveform (int lfo, float value) noexcept;
    void setLfoKeySync (int lfo, float value) noexcept;
    void setLfoBpmSync (int lfo, float value) noexcept;
    void applyLfoSpeedIfFree (int lfo, float value) noexcept;
    void applyLfoBeatIfSynced (int lfo, float value) noexcept;
    void applyLfoFreeRate (int lfo) noexcept;
    void applyLfoTempoRate (int lfo) noexcept;
    void setModSource1 (int slot, float value) noexcept;
    void setModSource2 (int slot, float value) noexcept;
    void setModDestination (int slot, float value) noexcept;
    void setModDepth (int slot, float value) noexcept;
    void setTranspose (float value) noexcept;
    void setPitchBendRange (float value) noexcept;
    void setGlideMidiEnabled (float value) noexcept;
    void setGlideMode (float value) noexcept;
    void setGlideSpeed (float value) noexcept;
    void setGlideMinimumSpeed (float value) noexcept;
    void setEqLowGain (float value) noexcept;
    void setEqHighGain (float value) noexcept;
    void setExciterFrequency (float value) noexcept;
    void setExciterMix (float value) noexcept;
    void setEnhancerDelayLeft (float value) noexcept;
    void setEnhancerDelayRight (float value) noexcept;
    void setEnhancerMix (float value) noexcept;
    void setMasterTune (float value) noexcept;
    void setMasterLevel (float value) noexcept;
    void setGateOpenTime (float value) noexcept;
    void setGateCloseTime (float value) noexcept;
    void setPitchBendTime (float value) noexcept;
    void setBreathTime (float value) noexcept;
    void setGlideControlTime (float value) noexcept;
    void setAnalog (float value) noexcept;
    const float* breathSubModSource (float value) const noexcept;
    const float* modSourceVariable (int position) const noexcept;
    float* modDestinationAccumulator (int position) noexcept;

    //==============================================================================
    // --- the voice: oscillators, filters, output stage
    void initOscillators() noexcept;
    void resetOscillators() noexcept;
    void initFilters() noexcept;
    void resetFilters() noexcept;
    void initOutputStage() noexcept;
    void resetOutputStage() noexcept;
    void planChunk() noexcept;

    //==============================================================================
    // --- preparation and tables
    void fillPitchTable();
    void fillFilterTables();
    void fillCurveTables();
    void prepareOutputStage();
    void prepareVibratoFilter();

    WaveTableShare waveTableShare;

    //==============================================================================
    bool ready = false;
    double sampleRate = 44100.0;
    int32_t oversampling = 4;
    double tempo = 120.0;
    double a4Frequency = 440.0;
    std::atomic<float> tuningOffset { 0.0f };

    std::unique_ptr<DspState> dspState;
    DspState& dsp;
    std::unique_ptr<float[]> tables;

    std::array<RampSlot, numRampSlots> ramps;
    float rampIdleValue = 0.0f;
    float rampIdleTarget = 0.0f;
    int rampSlotsInUse = 0; // slots from this index on are all free; free slots are taken lowest first
    // The slots with samples left, in no order, so that a tick costs per running ramp,
    // not per slot in use; rampPositions holds each running slot's place in that list.
    std::array<uint8_t, numRampSlots> runningRamps {};
    std::array<uint8_t, numRampSlots> rampPositions {};
    int numRunningRamps = 0;

    std::atomic<int32_t> breathController { 2 };
    std::atomic<int32_t> vibratoController { 1 };
    std::atomic<int32_t> glideController { 5 };
    std::atomic<int32_t> pitchBendRaw { 0 };
    std::atomic<int32_t> breathMsb { 0 };
    std::atomic<int32_t> breathLsb { 0 };
    std::atomic<int32_t> lastVibratoValue { 0 };
    std::atomic<int32_t> lastGlideValue { 0 };
    std::atomic<int32_t> sustainSwitchValue { 127 };
    std::atomic<float> vibratoLevel { 0.0f };
    std::array<std::atomic<float>, ModulationState::numEgs> envelopeLevels {};
    std::array<LfoActivityRecord, ModulationState::numLfos> lfoActivity;

    // Held by every reader and writer of the program record; setParameter re-enters it
    // through applyAllParameters. The render never takes it.
    mutable std::recursive_mutex programLock;
    ProgramRecord program;

    // Places in the tables block, back to back in this order.
    float* pitchIncrements = nullptr;     // pitchTableSize
    float* filterCutoffTable = nullptr;   // filterTableSize
    float* filterStageTable = nullptr;    // filterTableSize
    float* filterFeedbackTable = nullptr; // filterTableSize
    float* attackCurve = nullptr;         // curveTableSize
    float* decayReleaseCurve = nullptr;   // curveTableSize
    float* lfoRateCurve = nullptr;        // curveTableSize
    float* glideCurve = nullptr;          // curveTableSize

    LockFreeRing<DataItem> dataRing { ringCapacity };
    LockFreeRing<EventItem> eventRing { ringCapacity };
    std::atomic<uint32_t> droppedPushes { 0 };
    PendingParameters pendingParameters;
    std::atomic<int64_t> lastFullRingReport { std::numeric_limits<int64_t>::min() / 2 };

    // The exciter's input and difference lines, and the enhancer's line; zero-filled.
    std::unique_ptr<float[]> exciterLine;
    std::unique_ptr<float[]> enhancerLine;
};
