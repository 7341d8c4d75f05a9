#include "effects/EffectChain.h"
#include "engine/ParameterIndex.h"
#include "engine/ParameterTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using namespace ParameterIndex;

struct NamedRow
{
    int index;
    std::string id;
    int type;
};

constexpr auto continuous = ParameterInfo::continuous;
constexpr auto onOff = ParameterInfo::onOff;
constexpr auto choice = ParameterInfo::choice;
constexpr auto cents = ParameterInfo::cents;
constexpr auto integer = ParameterInfo::integer;

std::vector<NamedRow> coreRows()
{
    std::vector<NamedRow> rows = {
        { filter1Type, "Filter1Type", choice }, { filter1Frequency, "Filter1Frequency", continuous },
        { filter1Resonance, "Filter1Resonance", continuous }, { filter1KeyTrack, "Filter1KeyTrack", continuous },
        { filter1Breath, "Filter1Breath", continuous }, { filter2Type, "Filter2Type", choice },
        { filter2Frequency, "Filter2Frequency", continuous }, { filter2Resonance, "Filter2Resonance", continuous },
        { filter2KeyTrack, "Filter2KeyTrack", continuous }, { filter2Breath, "Filter2Breath", continuous },
        { filterConnection, "FilterConnection", choice }, { filter3Enabled, "Filter3Enabled", onOff },
        { filter3Stage, "Filter3Stage", integer }, { filter3Frequency, "Filter3Frequency", continuous },
        { filter3Resonance, "Filter3Resonance", continuous }, { filter3Mix, "Filter3Mix", continuous },
        { filter1BreathSubMod, "Filter1BreathSubMod", choice }, { filter2BreathSubMod, "Filter2BreathSubMod", choice },
        { amp1Level, "Amp1Level", continuous }, { amp1Breath, "Amp1Breath", continuous },
        { amp2Level, "Amp2Level", continuous }, { amp2Breath, "Amp2Breath", continuous },
        { amp1BreathSubMod, "Amp1BreathSubMod", choice }, { amp2BreathSubMod, "Amp2BreathSubMod", choice },
        { transpose, "Transpose", integer }, { pitchBendRange, "PitchBendRange", continuous },
        { glideMidiEnabled, "GlideMidiEnabled", onOff }, { glideMode, "GlideMode", choice },
        { glideSpeed, "GlideSpeed", continuous }, { glideMinimumSpeed, "GlideMinimumSpeed", continuous },
        { eqLowGain, "EqLowGain", continuous }, { eqHighGain, "EqHighGain", continuous },
        { exciterFrequency, "ExciterFrequency", continuous }, { exciterMix, "ExciterMix", continuous },
        { enhancerDelayLeft, "EnhancerDelayL", continuous }, { enhancerDelayRight, "EnhancerDelayR", continuous },
        { enhancerMix, "EnhancerMix", continuous }, { masterTune, "MasterTune", cents },
        { masterLevel, "MasterLevel", continuous }, { analog, "Analog", continuous },
        { gateOpenSmoothTime, "GateOpenSmoothTime", continuous }, { gateCloseSmoothTime, "GateCloseSmoothTime", continuous },
        { pitchBendSmoothTime, "PitchBendSmoothTime", continuous }, { breathSmoothTime, "BreathSmoothTime", continuous },
        { glideSmoothTime, "GlideSmoothTime", continuous },
    };

    const std::vector<std::tuple<OscParam, std::string, int>> oscRows = {
        { OscParam::sync, "Sync", onOff }, { OscParam::semi, "Semi", integer }, { OscParam::tune, "Tune", cents },
        { OscParam::sawLevel, "SawLevel", continuous }, { OscParam::triLevel, "TriLevel", continuous },
        { OscParam::output1, "Output1", onOff }, { OscParam::output2, "Output2", onOff },
    };

    for (int n = 1; n <= 4; ++n)
    {
        const auto prefix = "Osc" + std::to_string (n);

        for (const auto& [row, suffix, type] : oscRows)
            rows.push_back ({ osc (n, row), prefix + suffix, type });

        if (n < 4)
        {
            rows.push_back ({ osc (n, OscParam::pwmLevel), prefix + "PwmLevel", continuous });
            rows.push_back ({ osc (n, OscParam::pwmWidth), prefix + "PwmWidth", continuous });
        }
        else
        {
            rows.push_back ({ osc (n, OscParam::noiseLevel), prefix + "NoiseLevel", continuous });
            rows.push_back ({ osc (n, OscParam::noiseLoFi), prefix + "NoiseLoFi", continuous });
        }

        rows.push_back ({ oscWaveform2 (n), prefix + "Waveform2", choice });
        rows.push_back ({ oscWaveform3 (n), prefix + "Waveform3", continuous });
    }

    const std::vector<std::tuple<EgParam, std::string, int>> egRows = {
        { EgParam::attack, "Attack", continuous }, { EgParam::decay, "Decay", continuous },
        { EgParam::sustain, "Sustain", continuous }, { EgParam::release, "Release", continuous },
        { EgParam::retrigger, "Retrigger", onOff },
    };

    for (int n = 1; n <= 4; ++n)
        for (const auto& [row, suffix, type] : egRows)
            rows.push_back ({ eg (n, row), "Eg" + std::to_string (n) + suffix, type });

    for (int n = 1; n <= 2; ++n)
    {
        const auto prefix = "Lfo" + std::to_string (n);
        rows.push_back ({ lfo (n, LfoParam::waveform), prefix + "Waveform", choice });
        rows.push_back ({ lfo (n, LfoParam::keySync), prefix + "KeySync", onOff });
        // The table spells the first LFO's tempo switch with capitals.
        rows.push_back ({ lfo (n, LfoParam::bpmSync), prefix + (n == 1 ? "BPMSync" : "BpmSync"), onOff });
        rows.push_back ({ lfo (n, LfoParam::speed), prefix + "Speed", continuous });
        rows.push_back ({ lfoBeat (n), prefix + "Beat", choice });
    }

    for (int n = 1; n <= 8; ++n)
    {
        const auto prefix = "Mod" + std::to_string (n);
        rows.push_back ({ mod (n, ModParam::source1), prefix + "Source1", choice });
        rows.push_back ({ mod (n, ModParam::source2), prefix + "Source2", choice });
        rows.push_back ({ mod (n, ModParam::destination), prefix + "Destination", choice });
        rows.push_back ({ mod (n, ModParam::depth), prefix + "Depth", continuous });
    }

    return rows;
}

TEST (ParameterIndex, EveryCoreNameMeetsItsRowAndEveryRowButTheSpareOnesHasAName)
{
    std::set<int> named;

    for (const auto& row : coreRows())
    {
        SCOPED_TRACE (row.id);
        const auto* info = ParameterTable::getInfo ((uint32_t) row.index);
        ASSERT_NE (info, nullptr) << row.index;
        EXPECT_EQ (std::string (info->id), row.id);
        EXPECT_EQ (info->type, row.type);
        EXPECT_TRUE (named.insert (row.index).second) << "named twice: " << row.index;
    }

    for (int index = 0; index < numCoreParameters; ++index)
    {
        const auto spare = std::string (ParameterTable::getInfo ((uint32_t) index)->id).rfind ("Dummy", 0) == 0;
        EXPECT_NE (named.count (index) == 1, spare) << "row " << index;
    }
}

struct EffectRow
{
    int index;
    EffectChain::Slot slot;
    std::string id;
    int type;
};

TEST (ParameterIndex, EveryEffectNameMeetsItsEffectsRow)
{
    const std::vector<EffectRow> rows = {
        { fx (Effect::phaser, PhaserParam::bypass), EffectChain::phaser, "Bypass", onOff },
        { fx (Effect::phaser, PhaserParam::stereo), EffectChain::phaser, "Stereo", continuous },
        { fx (Effect::phaser, PhaserParam::speed), EffectChain::phaser, "Speed", continuous },
        { fx (Effect::phaser, PhaserParam::feedback), EffectChain::phaser, "Feedback", continuous },
        { fx (Effect::phaser, PhaserParam::lowpass), EffectChain::phaser, "Lowpass", continuous },
        { fx (Effect::phaser, PhaserParam::wetDry), EffectChain::phaser, "WetDry", continuous },
        { fx (Effect::chorus, ChorusParam::bypass), EffectChain::chorus, "Bypass", onOff },
        { fx (Effect::chorus, ChorusParam::rate), EffectChain::chorus, "Rate", continuous },
        { fx (Effect::chorus, ChorusParam::depth), EffectChain::chorus, "Depth", continuous },
        { fx (Effect::chorus, ChorusParam::mix), EffectChain::chorus, "Mix", continuous },
        { fx (Effect::reverb, ReverbParam::bypass), EffectChain::reverb, "Bypass", onOff },
        { fx (Effect::reverb, ReverbParam::size), EffectChain::reverb, "Size", continuous },
        { fx (Effect::reverb, ReverbParam::width), EffectChain::reverb, "Width", continuous },
        { fx (Effect::reverb, ReverbParam::highDamp), EffectChain::reverb, "HighDamp", continuous },
        { fx (Effect::reverb, ReverbParam::wetDry), EffectChain::reverb, "WetDry", continuous },
    };

    std::vector<EffectRow> all = rows;
    const std::vector<std::pair<DelayParam, std::string>> delayRows = {
        { DelayParam::bypass, "Bypass" }, { DelayParam::time, "Time" }, { DelayParam::depth, "Depth" },
        { DelayParam::lowpass, "Lowpass" }, { DelayParam::highpass, "Highpass" }, { DelayParam::wetDry, "WetDry" },
    };

    for (const auto& [row, id] : delayRows)
    {
        all.push_back ({ fx (Effect::delay1, row), EffectChain::delay1, id, row == DelayParam::bypass ? onOff : continuous });
        all.push_back ({ fx (Effect::delay2, row), EffectChain::delay2, id, row == DelayParam::bypass ? onOff : continuous });
    }

    EffectChain chain;
    std::set<int> named;
    int first = numCoreParameters;

    for (int slot = 0; slot < EffectChain::numEffects; ++slot)
    {
        EXPECT_EQ (firstFxParameter (static_cast<Effect> (slot)), first) << "effect " << slot;
        EXPECT_EQ (fxBypass (static_cast<Effect> (slot)), first);
        first += (int) chain.getEffect (slot).getNumParameters();
    }

    EXPECT_EQ (first, numHostParameters);

    for (const auto& row : all)
    {
        SCOPED_TRACE (row.id + " of effect " + std::to_string (row.slot));
        const auto& effect = chain.getEffect (row.slot);
        const auto local = row.index - firstFxParameter (static_cast<Effect> (row.slot));
        const auto* info = effect.getParameterInfo ((uint32_t) local);
        ASSERT_NE (info, nullptr) << local;
        EXPECT_EQ (std::string (info->id), row.id);
        EXPECT_EQ (info->type, row.type);
        EXPECT_TRUE (named.insert (row.index).second);
    }

    EXPECT_EQ ((int) named.size(), numHostParameters - numCoreParameters);
}

TEST (ParameterIndex, AnEffectsRowsGivenWithAnotherEffectNameNoParameter)
{
    EXPECT_EQ (fx (Effect::phaser, ChorusParam::rate), -1);
    EXPECT_EQ (fx (Effect::chorus, DelayParam::time), -1);
    EXPECT_EQ (fx (Effect::reverb, PhaserParam::wetDry), -1);
    EXPECT_EQ (fx (Effect::delay2, ReverbParam::size), -1);
}
}
