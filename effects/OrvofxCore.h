#pragma once

#include "effects/ParameterEvent.h"
#include "engine/LockFreeRing.h"
#include "engine/ParameterInfo.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

/** The base of every effect of the chain: a stereo processor that describes its
    parameters with a constant table of ParameterInfo rows and receives every
    parameter change as ParameterEvents through a lock-free ring that only the
    audio thread drains, at 64-sample boundaries.

    setParameter and its name and text forms may be called from any thread;
    prepare and reset only while audio is stopped; process on the audio thread.
*/
class OrvofxCore
{
public:
    static constexpr uint32_t ringCapacity = 1024;   // one slot always free: 1023 events wait at most
    static constexpr int eventChunk = 64;

    OrvofxCore();
    virtual ~OrvofxCore();

    OrvofxCore (const OrvofxCore&) = delete;
    OrvofxCore& operator= (const OrvofxCore&) = delete;

    virtual uint32_t getNumParameters() const = 0;

    /** The constant row of a parameter, nullptr when index is out of range. */
    virtual const ParameterInfo* getParameterInfo (uint32_t index) const = 0;

    /** The raw value of the first parameter with this id, 0 when none has it. */
    virtual float getParameterByName (juce::StringRef id) const;

    /** The raw value last set, 0 when index is out of range. */
    virtual float getParameter (uint32_t index) const = 0;

    /** setParameter for every parameter with this id; an unknown id does nothing. */
    virtual void setParameterByName (juce::StringRef id, uint32_t sampleOffset, float value);

    /** Stores the value (clamped to the row's range, non-finite values giving the row's
        default), converts it and queues the events that carry it to the audio thread,
        to apply from sampleOffset in the next processed block. Out-of-range indices are ignored.
    */
    virtual void setParameter (uint32_t index, uint32_t sampleOffset, float value) = 0;

    virtual float getUnityValue() const;

    /** "On"/"Off", a choice label, or the number with as many decimals as the row's step needs (at least two). */
    virtual juce::String getParameterText (uint32_t index) const;

    /** Reads "on"/"off" in any case, a choice label, or the text's leading number, then sets it. */
    virtual void setParameterFromText (uint32_t index, const juce::String& text);

    /** The labels of a choice parameter, nullptr when it has none. */
    virtual const char* const* getParameterChoices (uint32_t index, uint32_t& count) const;

    /** When an event did not fit into the full ring, stores every parameter's current value
        again, so the latest values arrive; true when nothing waits afterwards. The caller
        serialises this with the effect's other writers. Any thread but the audio thread. */
    bool applyDroppedUpdates();

    /** Processes one block; the outputs may be the input buffers. Audio thread only. */
    virtual void process (const float* inL, const float* inR, float* outL, float* outR, int numSamples) = 0;

    virtual void reset();

    /** Stores the rate; effects also size their buffers, compute coefficients and reset. */
    virtual void prepare (double newSampleRate);

    const juce::String& getName() const noexcept       { return name; }
    void setName (const juce::String& newName)          { name = newName; }
    double getSampleRate() const noexcept               { return sampleRate; }

    /** Runs the effect dry from its next process call while set, without touching the
        stored Bypass value, so a program saved meanwhile keeps the user's setting. Any thread.
    */
    void setForcedBypass (bool shouldBeForced) noexcept { forcedBypass.store (shouldBeForced, std::memory_order_relaxed); }
    bool isForcedBypass() const noexcept                { return forcedBypass.load (std::memory_order_relaxed); }

    /** k = 2^(rate * -230000 / sampleRate): the glide coefficient of a smoothed value. */
    float smoothingCoefficient (double rate) const noexcept;

    /** The row's range applied to value; NaN and infinities give the row's default. */
    static float clampToRow (const ParameterInfo& row, float value) noexcept;

protected:
    static constexpr double parameterSmoothingRate = 0.01f;

    /** Queues one store; a full ring drops it and marks the effect for applyDroppedUpdates. Any thread. */
    void pushEvent (float* target, float value, uint32_t sampleOffset) noexcept;

    /** Applies the queued events due in the 64-sample chunk starting at chunkStart. Audio thread. */
    void applyEventsDue (uint32_t chunkStart) noexcept;

    /** Applies every queued event: the block-end flush, and reset. */
    void applyQueuedEvents() noexcept;

    /** Writes silence and applies every queued event: the block of an effect whose lines
        are not allocated yet. Audio thread. */
    void processUnprepared (float* outL, float* outR, int numSamples) noexcept;

    /** Stores the current value of every parameter again, so each conversion is redone. */
    void reapplyAllParameters();

    /** 1 while the chain forces the bypass, else 0; read once at the start of a block. */
    float getForcedBypassFloor() const noexcept         { return isForcedBypass() ? 1.0f : 0.0f; }

    /** The bypass target of a stored Bypass value: on from 0.5. */
    static float bypassTarget (float value) noexcept    { return value >= 0.5f ? 1.0f : 0.0f; }

    double sampleRate = 44100.0;

private:
    void applyEventsUpTo (uint32_t lastOffset) noexcept;

    juce::String name;
    LockFreeRing<ParameterEvent> ring { ringCapacity };
    std::atomic<bool> forcedBypass { false };
    std::atomic<bool> droppedEvents { false };
};
