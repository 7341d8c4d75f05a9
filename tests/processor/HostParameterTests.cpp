#include "effects/OrvofxCore.h"
#include "engine/VeltCore.h"
#include "processor/HostParameterFactory.h"
#include "tests/support/gui/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
using velt::test::ProcessorHarness;

enum class Kind { onOff, choice, integer, real };

Kind kindOf (const juce::AudioProcessorParameter* parameter)
{
    if (dynamic_cast<const juce::AudioParameterBool*> (parameter) != nullptr)
        return Kind::onOff;
    if (dynamic_cast<const juce::AudioParameterChoice*> (parameter) != nullptr)
        return Kind::choice;
    if (dynamic_cast<const juce::AudioParameterInt*> (parameter) != nullptr)
        return Kind::integer;
    return Kind::real;
}

Kind kindOfRow (const ParameterInfo& row)
{
    switch (row.type)
    {
        case ParameterInfo::onOff:   return Kind::onOff;
        case ParameterInfo::choice:  return Kind::choice;
        case ParameterInfo::integer: return Kind::integer;
        default:                     return Kind::real;
    }
}

struct ExpectedParameter
{
    int index;
    const char* id;
    const char* name;
    const char* label;
    Kind kind;
    float minimum, maximum, defaultValue;
};

// Every effect parameter, plus core rows whose values the rest of the system relies on.
const ExpectedParameter expectedRows[] = {
    { 0, "0", "OSC 1 Sync", "", Kind::onOff, 0, 1, 0 },
    { 1, "1", "OSC 1 Semi", "Semitones", Kind::integer, -36, 36, 0 },
    { 2, "2", "OSC 1 Tune", "Cents", Kind::real, -50, 50, 0 },
    { 3, "3", "OSC 1 SAW Level", "", Kind::real, 0, 10, 10 },
    { 36, "36", "Filter 1 Type", "", Kind::choice, 0, 3, 1 },
    { 84, "84", "MOD 1 Source 1", "", Kind::choice, 0, 55, 12 },
    { 126, "126", "Enhancer Delay R", "ms", Kind::real, 0, 50, 20 },
    { 140, "140", "dummy 140", "", Kind::real, 0, 10, 0 },
    { 199, "199", "dummy 199", "", Kind::real, 0, 10, 0 },
    { 200, "Fx0,0", "Bypass", "", Kind::onOff, 0, 1, 0 },
    { 201, "Fx0,1", "Stereo", "", Kind::real, 0, 10, 2.5f },
    { 202, "Fx0,2", "Speed", "Hz", Kind::real, 0.02f, 10, 1 },
    { 203, "Fx0,3", "Feedback", "", Kind::real, -10, 10, 5 },
    { 204, "Fx0,4", "Lowpass", "", Kind::real, 0, 10, 2 },
    { 205, "Fx0,5", "Wet/Dry", "", Kind::real, -10, 10, 5 },
    { 206, "Fx1,0", "Bypass", "", Kind::onOff, 0, 1, 0 },
    { 207, "Fx1,1", "Rate", "Hz", Kind::real, 0.02f, 10, 1 },
    { 208, "Fx1,2", "Depth", "", Kind::real, 0, 10, 7 },
    { 209, "Fx1,3", "Mix", "", Kind::real, 0, 10, 10 },
    { 210, "Fx2,0", "Bypass", "", Kind::onOff, 0, 1, 0 },
    { 211, "Fx2,1", "Time", "sec", Kind::real, 0.001f, 2, 0.25f },
    { 212, "Fx2,2", "Depth", "", Kind::real, 0, 10, 2.5f },
    { 213, "Fx2,3", "Lowpass", "Hz", Kind::real, 10, 20000, 20000 },
    { 214, "Fx2,4", "Highpass", "Hz", Kind::real, 10, 20000, 10 },
    { 215, "Fx2,5", "Wet/Dry", "", Kind::real, 0, 10, 3 },
    { 216, "Fx3,0", "Bypass", "", Kind::onOff, 0, 1, 0 },
    { 217, "Fx3,1", "Time", "sec", Kind::real, 0.001f, 2, 0.25f },
    { 218, "Fx3,2", "Depth", "", Kind::real, 0, 10, 2.5f },
    { 219, "Fx3,3", "Lowpass", "Hz", Kind::real, 10, 20000, 20000 },
    { 220, "Fx3,4", "Highpass", "Hz", Kind::real, 10, 20000, 10 },
    { 221, "Fx3,5", "Wet/Dry", "", Kind::real, 0, 10, 3 },
    { 222, "Fx4,0", "Bypass", "", Kind::onOff, 0, 1, 0 },
    { 223, "Fx4,1", "Size", "", Kind::real, 0, 10, 3 },
    { 224, "Fx4,2", "Width", "", Kind::real, 0, 10, 5 },
    { 225, "Fx4,3", "High Damp", "", Kind::real, 0, 10, 10 },
    { 226, "Fx4,4", "Wet/Dry", "", Kind::real, 0, 10, 10 },
};

const juce::RangedAudioParameter& hostParameter (VeltAudioProcessor& processor, int index)
{
    return *dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
}

struct RecordingListener : VeltAudioProcessor::Listener
{
    void programModifiedChanged (bool isModified) override { modifiedCalls.add (isModified); }
    void functionKeyPressed (int key) override { keys.add (key); }
    juce::Array<bool> modifiedCalls;
    juce::Array<int> keys;
};

struct HostListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes.add ({ index, value }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    juce::Array<std::pair<int, float>> changes;
};

TEST (HostParameters, TableOfAll227InHostOrder)
{
    ProcessorHarness processor ({ true, true, false });
    const auto& parameters = processor->getParameters();
    ASSERT_EQ (parameters.size(), 227);
    ASSERT_EQ (processor->getNumHostParameters(), 227);

    // Every row: the id numbering and the row's own fields, kind and range.
    for (int i = 0; i < 227; ++i)
    {
        SCOPED_TRACE (i);
        const auto& parameter = hostParameter (*processor, i);
        const auto* row = i < 200 ? VeltCore::getParameterInfo ((uint32_t) i)
                                  : [&]
                                    {
                                        auto local = (uint32_t) (i - 200);
                                        for (int e = 0;; ++e)
                                        {
                                            auto& effect = processor->getEffect (e);
                                            if (local < effect.getNumParameters())
                                                return effect.getParameterInfo (local);
                                            local -= effect.getNumParameters();
                                        }
                                    }();
        ASSERT_NE (row, nullptr);

        EXPECT_EQ (parameter.getParameterIndex(), i);
        EXPECT_EQ (parameter.getVersionHint(), 1);
        EXPECT_EQ (parameter.getName (100), juce::String::fromUTF8 (row->name));
        EXPECT_EQ (parameter.getLabel(), juce::String::fromUTF8 (row->unit));
        EXPECT_EQ (kindOf (&parameter), kindOfRow (*row));

        if (kindOfRow (*row) == Kind::real)
        {
            EXPECT_FLOAT_EQ (parameter.getNormalisableRange().start, row->minValue);
            EXPECT_FLOAT_EQ (parameter.getNormalisableRange().end, row->maxValue);
            EXPECT_EQ (parameter.getNormalisableRange().interval, 0.0f);
            EXPECT_EQ (parameter.getNormalisableRange().skew, 1.0f);
        }
    }

    for (const auto& expected : expectedRows)
    {
        SCOPED_TRACE (expected.index);
        const auto& parameter = hostParameter (*processor, expected.index);
        EXPECT_EQ (parameter.getParameterID(), expected.id);
        EXPECT_EQ (parameter.getName (100), expected.name);
        EXPECT_EQ (parameter.getLabel(), expected.label);
        EXPECT_EQ (kindOf (&parameter), expected.kind);
        EXPECT_NEAR (parameter.getNormalisableRange().start, expected.minimum, 1e-6);
        EXPECT_NEAR (parameter.getNormalisableRange().end, expected.maximum, 1e-6);
        EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getDefaultValue()), expected.defaultValue, 1e-4);
    }

    const auto& filterType = dynamic_cast<const juce::AudioParameterChoice&> (hostParameter (*processor, 36));
    uint32_t count = 0;
    const auto* labels = VeltCore::getChoiceLabels (36, count);
    ASSERT_EQ (filterType.choices.size(), (int) count);
    EXPECT_EQ (filterType.choices[1], juce::String (labels[1]));
}

TEST (HostParameters, ValueTextsByKind)
{
    ProcessorHarness processor ({ true, true, false });
    const auto& sync = hostParameter (*processor, 0);
    EXPECT_EQ (sync.getText (1.0f, 0), "On");
    EXPECT_EQ (sync.getText (0.0f, 0), "Off");

    const auto& semi = hostParameter (*processor, 1);
    EXPECT_EQ (semi.getText (semi.convertTo0to1 (5.0f), 0), "5");

    const auto& time = hostParameter (*processor, 211);
    EXPECT_EQ (time.getText (time.convertTo0to1 (0.25f), 0), "0.25");
}

TEST (HostParameters, FloatRowConvertsWithoutSkewOrStep)
{
    const ParameterInfo row { "Wide", "Wide", "Hz", ParameterInfo::continuous, 20.0f, 20000.0f, 440.0f, 1.0f, 0.0f };
    auto parameter = createHostParameter (row, "7", {});
    parameter->setValue (0.5f);
    EXPECT_FLOAT_EQ (parameter->getNormalisableRange().snapToLegalValue (parameter->convertFrom0to1 (parameter->getValue())), 10010.0f);
}

TEST (HostParameters, ChangesReachTheCoreAndTheEffects)
{
    ProcessorHarness processor ({ true, true, false });
    auto& p = *processor;

    // The first delay's Lowpass (10..20000) and the second delay's Bypass.
    p.getParameters()[213]->setValueNotifyingHost (0.5f);
    EXPECT_FLOAT_EQ (p.getEffect (2).getParameter (3), 10005.0f);
    EXPECT_FLOAT_EQ (p.getEffect (3).getParameter (3), 20000.0f);

    const auto firstDelayBypass = p.getEffect (2).getParameter (0);
    p.setHostParameterValue (216, 1.0f);
    EXPECT_EQ (p.getEffect (3).getParameter (0), 1.0f);
    EXPECT_EQ (p.getEffect (2).getParameter (0), firstDelayBypass);

    p.setHostParameterValue (226, 4.0f);
    EXPECT_FLOAT_EQ (p.getEffect (4).getParameter (4), 4.0f);
    EXPECT_FLOAT_EQ (p.getHostParameterValue (226), 4.0f);
}

TEST (HostParameters, EffectParameterIndexByExactName)
{
    ProcessorHarness processor ({ true, true, false });
    const std::pair<const char*, int> cases[] = {
        { "VELT Phaser", 200 }, { "VELT Chorus", 206 }, { "VELT Delay1", 210 }, { "VELT Delay2", 216 },
        { "VELT Reverb", 222 }, { "velt delay2", -1 }, { "VELT Delay", -1 }, { "", -1 }, { "Reverb", -1 },
    };

    for (const auto& [name, index] : cases)
        EXPECT_EQ (processor->getEffectParameterIndex (name), index) << name;
}

TEST (HostParameters, BypassEffectSetsItsBypassThroughTheHost)
{
    ProcessorHarness processor ({ true, true, false });
    HostListener host;
    processor->addListener (&host);

    processor->bypassEffect ("VELT Reverb");
    EXPECT_EQ (processor->getHostParameterValue (222), 1.0f);
    EXPECT_EQ (processor->getEffect (4).getParameter (0), 1.0f);
    ASSERT_EQ (host.changes.size(), 1);
    EXPECT_EQ (host.changes[0].first, 222);

    processor->bypassEffect ("VELT Flanger");
    EXPECT_EQ (host.changes.size(), 1);
    processor->removeListener (&host);
}

TEST (HostParameters, ModifiedFlagsFollowTheSnapshot)
{
    ProcessorHarness processor ({ true, true, false });
    auto& p = *processor;
    RecordingListener listener;
    p.addProcessorListener (&listener);

    p.snapshotParameters();
    const auto original = p.getHostParameterValue (3);
    const auto bypass = p.getHostParameterValue (210);

    p.setHostParameterValue (3, original > 5.0f ? 1.0f : 9.0f);
    EXPECT_TRUE (p.isParameterChanged (3));
    EXPECT_TRUE (p.areParametersModified());
    EXPECT_TRUE (p.isModified());

    p.setHostParameterValue (210, 1.0f - bypass);
    p.setHostParameterValue (3, original);
    EXPECT_FALSE (p.isParameterChanged (3));
    EXPECT_TRUE (p.isModified()) << "the delay's bypass still differs";

    p.setHostParameterValue (210, bypass);
    EXPECT_FALSE (p.isModified());
    EXPECT_EQ (listener.modifiedCalls, juce::Array<bool> ({ true, true, true, false }));

    // An index past the last parameter changes nothing but still reports.
    p.parameterValueChanged (227, 0.5f);
    p.parameterValueChanged (-1, 0.5f);
    EXPECT_EQ (listener.modifiedCalls, juce::Array<bool> ({ true, true, true, false, false, false }));

    // A renamed program stays modified after its parameters return.
    p.changeProgramName (p.getCurrentProgram(), "Renamed");
    EXPECT_TRUE (p.isNameChanged());
    p.setHostParameterValue (3, original);
    EXPECT_TRUE (p.isModified());
    EXPECT_TRUE (listener.modifiedCalls.getLast());

    p.removeProcessorListener (&listener);
}

TEST (HostParameters, SwitchEncoderFunctionKeys)
{
    ProcessorHarness processor ({ true, true, false });
    RecordingListener listener;
    processor->addProcessorListener (&listener);

    for (const auto* message : { "F71", "G71", "F72", "F7", "", "F31" })
        processor->handleSwitchEncMessage (message);

    EXPECT_EQ (listener.keys, juce::Array<int> ({ 7, 3 }));
    processor->removeProcessorListener (&listener);
}
}
