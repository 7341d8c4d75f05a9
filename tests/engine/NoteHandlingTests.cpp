#include "tests/engine/CoreHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

// Parameter rows used below.
constexpr uint32_t eg1Attack = 56, eg1Decay = 57, eg1Sustain = 58, eg1Retrigger = 60;
constexpr uint32_t egStride = 5;
constexpr uint32_t glideMidiEnabled = 118, glideSpeed = 120;

struct NoteStep
{
    int32_t note;
    int32_t velocity;
    int samplesAfter;
};

struct NoteCase
{
    const char* name;
    std::vector<NoteStep> steps;
    std::function<void (const DspState&)> check;
};

// Fast envelopes (2.8 ms attack, 8.8 ms decay) that sit in sustain 1024 samples after
// a note-on; only EG 1 retriggers. Glide takes 1.5 s from note to note.
velt::test::CoreHarness makeVoice()
{
    velt::test::CoreHarness h (rate);

    for (uint32_t eg = 0; eg < 4; ++eg)
    {
        h.core->setParameter (eg1Attack + eg * egStride, 0, 0.0f);
        h.core->setParameter (eg1Decay + eg * egStride, 0, 0.0f);
        h.core->setParameter (eg1Sustain + eg * egStride, 0, 5.0f);
        h.core->setParameter (eg1Retrigger + eg * egStride, 0, eg == 0 ? 1.0f : 0.0f);
    }

    h.core->setParameter (glideMidiEnabled, 0, 0.0f);
    h.core->setParameter (glideSpeed, 0, 10.0f);
    h.render (4096);
    return h;
}

TEST (NoteHandling, MonophonicScenarios)
{
    const std::vector<NoteCase> cases = {
        { "the newest note wins and is the only held key",
          { { 60, 100, 1024 }, { 64, 100, 64 } },
          [] (const DspState& d)
          {
              EXPECT_EQ (d.currentNote, 64);
              EXPECT_EQ (d.heldKeyCount, 1);
              EXPECT_EQ (d.heldKeys[60], 0);
              EXPECT_EQ (d.heldKeys[64], 1);
              EXPECT_EQ (d.gateTarget, 1.0f);
              EXPECT_EQ (d.egStage[0], ModulationState::attackStage) << "retrigger on restarts";
              EXPECT_EQ (d.egStage[1], ModulationState::sustainStage) << "retrigger off continues";
          } },
        { "releasing the newest note releases the voice while an older key is down",
          { { 60, 100, 1024 }, { 64, 100, 1024 }, { 64, 0, 64 } },
          [] (const DspState& d)
          {
              EXPECT_EQ (d.heldKeyCount, 0);
              EXPECT_EQ (d.gateTarget, 0.0f);
              for (int e = 0; e < 4; ++e)
                  EXPECT_EQ (d.egStage[e], ModulationState::releaseStage) << "EG " << e + 1;
          } },
        { "releasing an older key keeps the note and retriggers only EGs with Retrigger on",
          { { 60, 100, 1024 }, { 64, 100, 1024 }, { 60, 0, 64 } },
          [] (const DspState& d)
          {
              EXPECT_EQ (d.currentNote, 64);
              EXPECT_EQ (d.heldKeyCount, 1);
              EXPECT_EQ (d.gateTarget, 1.0f);
              EXPECT_EQ (d.egStage[0], ModulationState::attackStage);
              EXPECT_EQ (d.egStage[1], ModulationState::sustainStage);
          } },
        { "a note-on while a key is held glides from the current glide position",
          { { 60, 100, 1024 }, { 72, 100, 64 } },
          [] (const DspState& d)
          {
              EXPECT_EQ (d.glideTarget, 72.0f);
              EXPECT_EQ (d.glideDirection, 1.0f);
              EXPECT_GT (d.glidePitch, 60.0f);
              EXPECT_LT (d.glidePitch, 60.1f);
          } },
        { "a note-on with no key held never glides",
          { { 60, 100, 1024 }, { 60, 0, 1024 }, { 72, 100, 64 } },
          [] (const DspState& d)
          {
              EXPECT_EQ (d.glidePitch, 72.0f);
              EXPECT_EQ (d.glideDirection, 0.0f);
          } },
        { "note 128 releases the voice and clears every key",
          { { 60, 100, 1024 }, { 64, 100, 1024 }, { 128, 0, 64 } },
          [] (const DspState& d)
          {
              EXPECT_EQ (d.heldKeyCount, 0);
              for (int k = 0; k < 128; ++k)
                  ASSERT_EQ (d.heldKeys[k], 0) << "key " << k;
              EXPECT_EQ (d.gateTarget, 0.0f);
              for (int e = 0; e < 4; ++e)
                  EXPECT_EQ (d.egStage[e], ModulationState::releaseStage) << "EG " << e + 1;
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto h = makeVoice();

        for (const auto& step : c.steps)
        {
            h.core->pushNote (0, 0, step.note, step.velocity);
            h.render (step.samplesAfter);
        }

        c.check (h.state());
    }
}

TEST (NoteHandling, VelocityAndGateFollowTheNote)
{
    auto h = makeVoice();
    h.core->pushNote (0, 0, 60, 127);
    h.render (1024);
    EXPECT_FLOAT_EQ (h.state().velocity, 1.0f);
    EXPECT_FLOAT_EQ (h.state().gate, 1.0f);

    h.core->pushNote (0, 0, 60, 0);
    h.render (2048);
    EXPECT_FLOAT_EQ (h.state().gate, 0.0f);
    EXPECT_FLOAT_EQ (h.state().velocity, 1.0f) << "a note-off keeps the velocity";
}

TEST (NoteHandling, KeysOutsideTheMidiRangeAreIgnored)
{
    auto h = makeVoice();

    for (const int32_t note : { -1, 129, 100000 })
    {
        h.core->pushNote (0, 0, note, 100);
        h.render (64);
        EXPECT_EQ (h.state().heldKeyCount, 0) << note;
    }
}

//==============================================================================
struct ControllerMessage
{
    int32_t number;
    int32_t value;
};

TEST (Controllers, FourteenBitBreath)
{
    struct Case
    {
        const char* name;
        int32_t breathController;
        std::vector<ControllerMessage> messages;
        int32_t expectedWord; // MSB * 128 + LSB
        int32_t expectedLsb;
    };

    const std::vector<Case> cases = {
        { "MSB only", 2, { { 2, 127 } }, 127 * 128, 0 },
        { "MSB then LSB", 2, { { 2, 127 }, { 34, 127 } }, 16383, 127 },
        { "LSB then MSB", 2, { { 34, 127 }, { 2, 127 } }, 127 * 128, 0 },
        { "a new MSB clears the last LSB", 2, { { 2, 64 }, { 34, 100 }, { 2, 65 } }, 65 * 128, 0 },
        { "an LSB refines the MSB before it", 2, { { 2, 64 }, { 34, 100 } }, 64 * 128 + 100, 100 },
        { "no LSB above controller 63", 40, { { 40, 100 }, { 72, 50 } }, 100 * 128, 0 },
        { "channel pressure as controller 96", 96, { { 96, 90 } }, 90 * 128, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        velt::test::CoreHarness h (rate);
        h.core->setBreathController (c.breathController);

        for (const auto& m : c.messages)
        {
            if (m.number == 96)
                h.core->handleMidiMessage (0xd0, m.value, 0, 0);
            else
                h.core->handleMidiMessage (0xb0, m.number, m.value, 0);
        }

        h.render (2048);
        const float expected = static_cast<float> (c.expectedWord) / 16383.0f;
        EXPECT_FLOAT_EQ (h.state().breathTarget, expected);
        EXPECT_FLOAT_EQ (h.state().breath, expected) << "the ramp reaches the target";
        EXPECT_EQ (h.core->getBreathLsb(), c.expectedLsb);
    }
}

TEST (Controllers, SustainSwitchThreshold)
{
    velt::test::CoreHarness h (rate);
    EXPECT_EQ (h.state().glideSwitch, 1);

    for (const auto& [value, expected] : { std::pair { 63, 0 }, std::pair { 64, 1 }, std::pair { 0, 0 }, std::pair { 127, 1 } })
    {
        h.core->handleController (0, 65, value, 0);
        h.render (64);
        EXPECT_EQ (h.state().glideSwitch, expected) << "value " << value;
    }
}

TEST (Controllers, VibratoAndGlideControllersFollowTheirNumbers)
{
    velt::test::CoreHarness h (rate);
    h.core->setVibratoController (11);
    h.core->setGlideController (11);
    h.core->handleMidiMessage (0xb3, 11, 127, 0);
    h.core->handleMidiMessage (0xb0, 1, 64, 0);   // the old vibrato number now does nothing
    h.render (4096);

    EXPECT_FLOAT_EQ (h.state().vibratoInput, 1.0f);
    EXPECT_FLOAT_EQ (h.state().vibratoRaw, 1.0f);
    EXPECT_FLOAT_EQ (h.state().glideControlTarget, 1.0f);
    EXPECT_FLOAT_EQ (h.state().glideControl, 1.0f);
    EXPECT_EQ (h.core->getLastVibratoValue(), 127);
    EXPECT_EQ (h.core->getLastGlideValue(), 127);

    h.core->handleMidiMessage (0xb0, 96, 127, 0);   // controller numbers above 95 are not controllers
    h.render (64);
    EXPECT_FLOAT_EQ (h.state().vibratoInput, 1.0f);
}

TEST (Controllers, PitchBendMapping)
{
    struct Case
    {
        int32_t lsb, msb;
        int32_t raw;
    };

    for (const auto& c : { Case { 0, 0, -8192 }, Case { 0, 64, 0 }, Case { 127, 127, 8191 }, Case { 1, 64, 1 } })
    {
        velt::test::CoreHarness h (rate);
        h.core->handleMidiMessage (0xe0, c.lsb, c.msb, 0);
        h.render (1024);
        EXPECT_EQ (h.core->getPitchBendRaw(), c.raw);
        EXPECT_FLOAT_EQ (h.state().pitchBendTarget, static_cast<float> (c.raw) / 8192.0f);
        EXPECT_FLOAT_EQ (h.state().pitchBend, static_cast<float> (c.raw) / 8192.0f);
    }
}

TEST (Controllers, NoteMessagesReachTheVoice)
{
    velt::test::CoreHarness h (rate);
    h.core->handleMidiMessage (0x92, 67, 100, 0);
    h.render (64);
    EXPECT_EQ (h.state().currentNote, 67);
    EXPECT_EQ (h.state().heldKeyCount, 1);

    h.core->handleMidiMessage (0x82, 67, 64, 0);
    h.render (64);
    EXPECT_EQ (h.state().heldKeyCount, 0);
}
}

TEST (Controllers, MetersReadWhatTheLastBlockLeft)
{
    auto h = makeVoice();
    h.core->handleController (0, 2, 100, 0);
    h.core->handleController (0, 1, 127, 0);
    h.core->handleMidiMessage (0xe0, 0, 96, 0);
    h.core->pushNote (0, 0, 60, 100);
    h.render (1024);

    EXPECT_EQ (h.core->getBreathMsb(), 100);
    EXPECT_EQ (h.core->getLastVibratoValue(), 127);
    EXPECT_EQ (h.core->getPitchBendRaw(), 4096);
    EXPECT_NE (h.state().vibrato, 0.0f) << "the vibrato filter passes the step";
    EXPECT_EQ (h.core->getVibratoLevel(), h.state().vibrato);

    for (int eg = 0; eg < 4; ++eg)
    {
        EXPECT_FLOAT_EQ (h.state().egOutput[eg], 0.5f) << "sustain 5 of 10";
        EXPECT_EQ (h.core->getEnvelopeLevel (eg), h.state().egOutput[eg]);
    }

    EXPECT_EQ (h.core->getEnvelopeLevel (4), 0.0f);
    EXPECT_EQ (h.core->getEnvelopeLevel (-1), 0.0f);
}
