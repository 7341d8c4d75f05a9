#include "engine/VeltCore.h"

#include <algorithm>

// Monophonic note handling (audio thread) and the controller input (any thread). The
// controller input reads nothing of the DSP state: its ramps name the time variable, which
// the audio thread reads when it starts them.

namespace
{
constexpr float velocityRampSeconds = 0.005f;
constexpr int32_t sustainController = 65;
constexpr int32_t channelPressureController = 96;   // the processor's number for channel pressure
constexpr int32_t lsbOffset = 32;                     // MIDI 1.0: controller n + 32 is the LSB of n
constexpr int32_t lastLsbController = 63;
constexpr float bendScale = 1.0f / 8192.0f;
}

void VeltCore::initNotes() noexcept
{
    auto& d = dsp;
    std::fill (std::begin (d.heldKeys), std::end (d.heldKeys), 0);
    d.heldKeyCount = 0;
    d.currentNote = 60;
    d.velocityTarget = d.velocity = 0.0f;
    d.gateTarget = d.gate = 0.0f;

    d.gateOpenTime = 0.008f;
    d.gateCloseTime = 0.008f;
    d.pitchBendTime = 0.005f;
    d.breathTime = 0.008f;
    d.glideControlTime = 0.015f;

    d.breathTarget = d.breath = 0.0f;
    d.vibratoInput = d.vibratoRaw = 0.0f;
    d.glideControlTarget = d.glideControl = 0.0f;
    d.pitchBendTarget = d.pitchBend = 0.0f;
    d.glideSwitch = 0;
}

void VeltCore::resetNotes() noexcept
{
    auto& d = dsp;
    std::fill (std::begin (d.heldKeys), std::end (d.heldKeys), 0);
    d.heldKeyCount = 0;
    d.currentNote = 60;
    d.setGlidePitch (60.0f);
    d.glideTarget = 60.0f;
    d.velocity = 0.0f;
    d.gate = 0.0f;
    d.glideSwitch = 1;

    d.breath = d.breathTarget;
    d.glideControl = d.glideControlTarget;
    d.pitchBend = d.pitchBendTarget;
}

bool VeltCore::isKeyHeld() const noexcept
{
    return dsp.heldKeyCount > 0;
}

void VeltCore::restartEnvelope (int eg) noexcept
{
    auto& d = dsp;
    d.egStage[eg] = ModulationState::attackStage;
    d.setEgPhase (eg, 1.0f);
    d.egAttackStart[eg] = d.egOutput[eg];   // the attack starts from the present level
}

void VeltCore::noteOn (int32_t note, int32_t velocity) noexcept
{
    auto& d = dsp;
    const bool wasReleased = d.heldKeyCount == 0;

    if (wasReleased)
        d.setGlidePitch (static_cast<float> (note));   // never glide from a released note

    d.currentNote = note;
    d.glideTarget = static_cast<float> (note);
    d.glideDistance = d.glideTarget - d.glidePitch;
    d.glideDirection = d.glideDistance > 0.0f ? 1.0f : (d.glideDistance < 0.0f ? -1.0f : 0.0f);

    d.velocityTarget = static_cast<float> (velocity) / 127.0f;
    startRamp (&d.velocity, d.velocityTarget, velocityRampSeconds);
    d.gateTarget = 1.0f;
    startRamp (&d.gate, 1.0f, d.gateOpenTime);

    for (int e = 0; e < ModulationState::numEgs; ++e)
        if (wasReleased || d.egRetrigger[e] >= 0.5f)
            restartEnvelope (e);

    if (wasReleased)
        for (int l = 0; l < ModulationState::numLfos; ++l)
            if (d.lfoKeySync[l] != 0.0f)
                d.setLfoPhase (l, 0.0f);

    // The newest note wins: it becomes the only held key.
    std::fill (std::begin (d.heldKeys), std::end (d.heldKeys), 0);
    d.heldKeys[note] = 1;
    d.heldKeyCount = 1;
}

void VeltCore::noteOff (int32_t note) noexcept
{
    auto& d = dsp;

    if (d.heldKeys[note] > 0)
        --d.heldKeys[note];

    int count = 0;
    for (const auto held : d.heldKeys)
        count += held;
    d.heldKeyCount = count;

    if (count == 0)
    {
        for (int e = 0; e < ModulationState::numEgs; ++e)
        {
            d.egReleaseStart[e] = d.egOutput[e];
            d.egStage[e] = ModulationState::releaseStage;
            d.setEgPhase (e, 1.0f);
        }

        d.gateTarget = 0.0f;
        startRamp (&d.gate, 0.0f, d.gateCloseTime);
        return;
    }

    const auto* first = std::find_if (std::begin (d.heldKeys), std::end (d.heldKeys), [] (int held) { return held > 0; });
    d.currentNote = static_cast<int> (first - std::begin (d.heldKeys));
    d.glideTarget = static_cast<float> (d.currentNote);
    d.glideDistance = d.glideTarget - d.glidePitch;

    for (int e = 0; e < ModulationState::numEgs; ++e)
        if (d.egRetrigger[e] >= 0.5f)
            restartEnvelope (e);
}

void VeltCore::applyNote (int32_t note, int32_t velocity) noexcept
{
    // pushNote is public: a key outside 0..127 (other than all-notes-off) must not
    // index the held-key table.
    if (note == EventItem::allNotesOff)
    {
        auto& d = dsp;
        std::fill (std::begin (d.heldKeys), std::end (d.heldKeys), 0);
        d.heldKeyCount = 0;
        noteOff (0);
    }
    else if (note >= 0 && note < 128)
    {
        if (velocity > 0)
            noteOn (note, velocity);
        else
            noteOff (note);
    }
}

void VeltCore::pushBreath (uint32_t time) noexcept
{
    auto& d = dsp;
    const int32_t word = breathMsb.load (std::memory_order_relaxed) * 128 + breathLsb.load (std::memory_order_relaxed);
    const float b = static_cast<float> (word) / 16383.0f;
    pushData (&d.breathTarget, b, time);
    pushRamp (&d.breath, b, &d.breathTime, time);
}

void VeltCore::handleController (int32_t /*channel: not used*/, int32_t number, int32_t value, uint32_t time) noexcept
{
    auto& d = dsp;
    const float normalised = static_cast<float> (value) / 127.0f;
    const int breathNumber = breathController.load (std::memory_order_relaxed);

    if (number == vibratoController.load (std::memory_order_relaxed))
    {
        lastVibratoValue.store (value, std::memory_order_relaxed);
        pushData (&d.vibratoInput, normalised, time);
        pushRamp (&d.vibratoRaw, normalised, &d.breathTime, time);
    }

    if (number == glideController.load (std::memory_order_relaxed))
    {
        lastGlideValue.store (value, std::memory_order_relaxed);
        pushData (&d.glideControlTarget, normalised, time);
        pushRamp (&d.glideControl, normalised, &d.glideControlTime, time);
    }

    if (number == sustainController)
    {
        sustainSwitchValue.store (value, std::memory_order_relaxed);
        pushData (&d.glideSwitch, static_cast<int32_t> (value >= 64 ? 1 : 0), time);
    }

    // 14-bit breath as MIDI 1.0 defines it: a new MSB clears the LSB, so a controller
    // that sends only MSBs never carries a stale fraction; an LSB refines the MSB before it.
    if (number == breathNumber)
    {
        breathMsb.store (value, std::memory_order_relaxed);
        breathLsb.store (0, std::memory_order_relaxed);
        pushBreath (time);
    }

    if (number <= lastLsbController && number == breathNumber + lsbOffset)
    {
        breathLsb.store (value, std::memory_order_relaxed);
        pushBreath (time);
    }
}

void VeltCore::handlePitchBend (int32_t value, uint32_t time) noexcept
{
    auto& d = dsp;
    pitchBendRaw.store (value, std::memory_order_relaxed);
    const float bend = static_cast<float> (value) * bendScale;
    pushData (&d.pitchBendTarget, bend, time);
    pushRamp (&d.pitchBend, bend, &d.pitchBendTime, time);
}

void VeltCore::handleMidiMessage (int32_t status, int32_t data1, int32_t data2, uint32_t time) noexcept
{
    const int channel = status & 0x0f;

    switch (status >> 4)
    {
        case 0x8: pushNote (time, static_cast<uint32_t> (channel), data1, 0); break;
        case 0x9: pushNote (time, static_cast<uint32_t> (channel), data1, data2); break;
        case 0xb:
            if (data1 <= 95)
                handleController (channel, data1, data2, time);
            break;
        case 0xd: handleController (channel, channelPressureController, data1, time); break;
        case 0xe: handlePitchBend (data2 * 128 + data1 - 8192, time); break;
        default: break;
    }
}

void VeltCore::setBreathController (int32_t number) noexcept
{
    breathController.store (number, std::memory_order_relaxed);
}

void VeltCore::setVibratoController (int32_t number) noexcept
{
    vibratoController.store (number, std::memory_order_relaxed);
}

void VeltCore::setGlideController (int32_t number) noexcept
{
    glideController.store (number, std::memory_order_relaxed);
}

void VeltCore::setBreathLsb (int32_t value) noexcept
{
    breathLsb.store (value, std::memory_order_relaxed);
}
