#include "engine/VeltCore.h"
#include "engine/VoiceSteps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int tablesBlockSize = VeltCore::pitchTableSize
                              + 3 * VeltCore::filterTableSize
                              + 4 * VeltCore::curveTableSize;

// The last chunk of a block takes everything still queued, so that an item stamped
// at or past the block's end can never hold back the items behind it.
uint32_t chunkLimit (int chunkStart, int numSamples) noexcept
{
    if (chunkStart + VeltCore::chunkSize >= numSamples)
        return VeltCore::allQueued;

    return static_cast<uint32_t> (chunkStart + VeltCore::chunkSize - 1);
}
}

VeltCore::VeltCore()
    : dspState (std::make_unique<DspState>()),
      dsp (*dspState),
      tables (std::make_unique<float[]> (tablesBlockSize)),
      exciterLine (std::make_unique<float[]> (2 * exciterLineLength)),
      enhancerLine (std::make_unique<float[]> (enhancerLineLength))
{
    auto* place = tables.get();
    const auto take = [&place] (int size)
    {
        auto* start = place;
        place += size;
        return start;
    };

    pitchIncrements = take (pitchTableSize);
    filterCutoffTable = take (filterTableSize);
    filterStageTable = take (filterTableSize);
    filterFeedbackTable = take (filterTableSize);
    attackCurve = take (curveTableSize);
    decayReleaseCurve = take (curveTableSize);
    lfoRateCurve = take (curveTableSize);
    glideCurve = take (curveTableSize);

    resetRamps();
}

VeltCore::~VeltCore() = default;

//==============================================================================
void VeltCore::init()
{
    initDefaults();
    resetRamps();
    ready = true;
    reset();
}

void VeltCore::initDefaults()
{
    initNotes();
    initModulation();

    dsp.activeSamples = 0;
    dsp.releaseTailSamples = 1 + static_cast<int32_t> (0.2 * sampleRate);
    dsp.egsIdle = 1;
    dsp.notePending.store (0, std::memory_order_relaxed);

    publishMeters();
    pitchBendRaw.store (0, std::memory_order_relaxed);
    breathMsb.store (0, std::memory_order_relaxed);
    breathLsb.store (0, std::memory_order_relaxed);
    lastVibratoValue.store (0, std::memory_order_relaxed);
    lastGlideValue.store (0, std::memory_order_relaxed);

    initOscillators();
    initFilters();
    initOutputStage();
}

void VeltCore::reset()
{
    resetNotes();
    resetModulation();
    resetOscillators();
    resetFilters();
    resetOutputStage();
    applyAllParameters();
}

//==============================================================================
void VeltCore::pushNote (uint32_t time, uint32_t channel, int32_t note, int32_t velocity) noexcept
{
    EventItem item;
    item.time = time;
    item.channel = channel;
    item.note = note;
    item.velocity = velocity;
    if (! eventRing.push (item))
        countDroppedPush();

    // Set also when the ring was full: the render then at least wakes up.
    dsp.notePending.store (1, std::memory_order_release);
}

void VeltCore::pushRamp (float* target, float value, float seconds, uint32_t time) noexcept
{
    EventItem item;
    item.time = time;
    item.rampTarget = target;
    item.rampValue = value;
    item.rampSeconds = seconds;

    if (! eventRing.push (item))
        countDroppedPush();
}

void VeltCore::pushRamp (float* target, float value, const float* secondsFrom, uint32_t time) noexcept
{
    EventItem item;
    item.time = time;
    item.rampTarget = target;
    item.rampValue = value;
    item.rampSecondsFrom = secondsFrom;
    eventRing.push (item);
}

void VeltCore::pushData (void* target, uint64_t word) noexcept
{
    DataItem item;
    item.target = target;
    item.word = word;

    if (! dataRing.push (item))
        countDroppedPush();
}

void VeltCore::pushData (int32_t* target, int32_t value, uint32_t time) noexcept
{
    DataItem item;
    item.target = target;
    std::memcpy (&item.value, &value, sizeof (value));
    item.time = time;

    if (! dataRing.push (item))
        countDroppedPush();
}

void VeltCore::pushData (float* target, float value, uint32_t time) noexcept
{
    DataItem item;
    item.target = target;
    std::memcpy (&item.value, &value, sizeof (value));
    item.time = time;

    if (! dataRing.push (item))
        countDroppedPush();
}

//==============================================================================
void VeltCore::processEvents (uint32_t limit) noexcept
{
    while (const auto* next = eventRing.peek())
    {
        if (next->time > limit)
            return;

        const auto item = *next;
        eventRing.pop();

        if (item.rampTarget != nullptr)
            startRamp (item.rampTarget, item.rampValue,
                       item.rampSecondsFrom != nullptr ? *item.rampSecondsFrom : item.rampSeconds);
        else
            applyNote (item.note, item.velocity);
    }
}

void VeltCore::applyDataUntil (uint32_t limit) noexcept
{
    while (const auto* next = dataRing.peek())
    {
        if (next->time > limit)
            return;

        const auto item = *next;
        dataRing.pop();
        storeDataItem (item);
    }
}

void VeltCore::storeDataItem (const DataItem& item) noexcept
{
    if (item.word != 0)
        std::memcpy (item.target, &item.word, sizeof (item.word));
    else
        std::memcpy (item.target, &item.value, sizeof (item.value));
}

//==============================================================================
void VeltCore::render (const float* const* inputs, float* const* outputs, int numSamples) noexcept
{
    const auto n = std::max (numSamples, 0);
    const auto notePending = dsp.notePending.exchange (0, std::memory_order_acquire) != 0;

    if (dsp.activeSamples == 0 && ! notePending)
    {
        renderIdle (outputs, n);
        return;
    }

    if (notePending || isKeyHeld() || dsp.egsIdle == 0)
        dsp.activeSamples = dsp.releaseTailSamples + n;

    const velt::voice::VoiceContext context { pitchIncrements,
                                              { filterCutoffTable, filterStageTable, filterFeedbackTable },
                                              { exciterLine.get(), enhancerLine.get() },
                                              static_cast<float> (sampleRate) };
    const auto renderVoice = velt::voice::sampleKernel (oversampling);

    // The loader may finish after prepare and reset; the oscillators stay silent until then.
    dsp.wavePointerTable = hasWaveTables() ? getWaveTables().getPointerTable() : nullptr;

    for (int start = 0; start < n; start += chunkSize)
    {
        const auto limit = chunkLimit (start, n);
        processEvents (limit);
        applyDataUntil (limit);
        planChunk();

        const int end = std::min (start + chunkSize, n);
        for (int i = start; i < end; ++i)
        {
            stepControlSignals();
            renderVoice (dsp, context, inputs[0][i], inputs[1][i], { i == start, i == end - 1 });
            outputs[0][i] = dsp.outputSample[0];
            outputs[1][i] = dsp.outputSample[1];
            tickRamps();
        }
    }

    finishRamps();
    dsp.egsIdle = areEnvelopesIdle() ? 1 : 0;
    dsp.activeSamples = std::max (dsp.activeSamples - n, 0);
    publishMeters();
    publishLfoActivity (n);
}

void VeltCore::publishMeters() noexcept
{
    vibratoLevel.store (dsp.vibrato, std::memory_order_relaxed);

    for (size_t e = 0; e < envelopeLevels.size(); ++e)
        envelopeLevels[e].store (dsp.egOutput[e], std::memory_order_relaxed);
}

void VeltCore::renderIdle (float* const* outputs, int numSamples) noexcept
{
    processEvents (allQueued);
    applyDataUntil (allQueued);

    for (int i = 0; i < numSamples; ++i)
        stepLfos();

    for (int i = 0; i < numSamples; ++i)
        tickRamps();

    finishRamps();

    std::fill (outputs[0], outputs[0] + numSamples, 0.0f);
    std::fill (outputs[1], outputs[1] + numSamples, 0.0f);
    publishMeters();
    publishLfoActivity (numSamples);
}

void VeltCore::publishLfoActivity (int renderedSamples) noexcept
{
    for (size_t l = 0; l < lfoActivity.size(); ++l)
    {
        lfoActivity[l].add (dsp.lfoActivitySum[l], renderedSamples);
        dsp.lfoActivitySum[l] = 0.0f;
    }
}
