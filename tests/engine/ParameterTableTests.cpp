#include "engine/ParameterTable.h"
#include "engine/VeltCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace
{
TEST (ParameterTable, Has200RowsWithUniqueIdsAndNames)
{
    ASSERT_EQ (VeltCore::getNumParameters(), 200u);
    EXPECT_EQ (VeltCore::getParameterInfo (200), nullptr);

    std::set<std::string> ids, names;
    for (uint32_t i = 0; i < 200; ++i)
    {
        const auto* info = VeltCore::getParameterInfo (i);
        ASSERT_NE (info, nullptr) << i;
        ids.insert (info->id);
        names.insert (info->name);
        EXPECT_LE (info->minValue, info->defaultValue) << info->id;
        EXPECT_LE (info->defaultValue, info->maxValue) << info->id;
        EXPECT_GT (info->step, 0.0f) << info->id;
        EXPECT_EQ (info->spare, 0.0f) << info->id;
    }

    EXPECT_EQ (ids.size(), 200u);
    EXPECT_EQ (names.size(), 200u);
}

TEST (ParameterTable, RowsKeepTheirIndexIdAndLimits)
{
    struct Row
    {
        uint32_t index;
        const char* id;
        const char* name;
        const char* unit;
        int32_t type;
        float minValue, maxValue, defaultValue, step;
    };

    const Row rows[] = {
        { 0, "Osc1Sync", "OSC 1 Sync", "", ParameterInfo::onOff, 0, 1, 0, 1 },
        { 11, "Osc2Tune", "OSC 2 Tune", "Cents", ParameterInfo::cents, -50, 50, 5, 1 },
        { 37, "Filter1Frequency", "Filter 1 Cutoff", "", ParameterInfo::continuous, 0, 10, 1.7f, 0.1f },
        { 48, "Filter3Stage", "Filter 3 Stage", "", ParameterInfo::integer, 2, 24, 22, 1 },
        { 70, "Eg3Retrigger", "EG 3 Retrigger", "", ParameterInfo::onOff, 0, 1, 0, 0.1f },
        { 84, "Mod1Source1", "MOD 1 Source 1", "", ParameterInfo::choice, 0, 55, 12, 1 },
        { 116, "Transpose", "Transpose", "Seminotes", ParameterInfo::integer, -24, 24, 0, 1 },
        { 117, "PitchBendRange", "Pitch Bend Range", "Seminotes", ParameterInfo::continuous, 0, 24, 2, 0.5f },
        { 125, "EnhancerDelayL", "Enhancer Delay L", "ms", ParameterInfo::continuous, 0, 50, 10, 0.1f },
        { 140, "Dummy140", "dummy 140", "", ParameterInfo::continuous, 0, 10, 0, 0.1f },
        { 141, "GateOpenSmoothTime", "Gate Open Smooth Time", "", ParameterInfo::continuous, 0.1f, 1000, 2, 1 },
        { 151, "Analog", "Analog", "", ParameterInfo::continuous, 0, 10, 0, 0.1f },
        { 152, "Dummy152", "dummy 152", "", ParameterInfo::continuous, 0, 10, 0, 0.1f },
        { 199, "Dummy199", "dummy 199", "", ParameterInfo::continuous, 0, 10, 0, 0.1f },
    };

    for (const auto& row : rows)
    {
        const auto* info = VeltCore::getParameterInfo (row.index);
        ASSERT_NE (info, nullptr);
        EXPECT_STREQ (info->id, row.id) << row.index;
        EXPECT_STREQ (info->name, row.name) << row.index;
        EXPECT_STREQ (info->unit, row.unit) << row.index;
        EXPECT_EQ (info->type, row.type) << row.index;
        EXPECT_EQ (info->minValue, row.minValue) << row.index;
        EXPECT_EQ (info->maxValue, row.maxValue) << row.index;
        EXPECT_EQ (info->defaultValue, row.defaultValue) << row.index;
        EXPECT_EQ (info->step, row.step) << row.index;
    }
}

TEST (ParameterTable, ChoiceRowsHaveOneLabelPerPositionAndOthersNone)
{
    for (uint32_t i = 0; i < 201; ++i)
    {
        uint32_t count = 99;
        const auto* labels = VeltCore::getChoiceLabels (i, count);
        const auto* info = VeltCore::getParameterInfo (i);

        if (info != nullptr && info->type == ParameterInfo::choice)
        {
            ASSERT_NE (labels, nullptr) << i;
            EXPECT_EQ (count, static_cast<uint32_t> (info->maxValue - info->minValue) + 1) << info->id;

            std::set<std::string> unique (labels, labels + count);
            EXPECT_EQ (unique.size(), count) << info->id;
        }
        else
        {
            EXPECT_EQ (labels, nullptr) << i;
            EXPECT_EQ (count, 0u) << i;
        }
    }

    uint32_t count = 0;
    const auto* waves = VeltCore::getChoiceLabels (130, count);
    ASSERT_EQ (count, 62u);
    EXPECT_STREQ (waves[0], "Ext.In L+R");
    EXPECT_STREQ (waves[11], "Tp");

    const auto* destinations = VeltCore::getChoiceLabels (86, count);
    ASSERT_EQ (count, 45u);
    EXPECT_STREQ (destinations[26], "OSC 4 PWM Phase");
    EXPECT_STREQ (destinations[44], "Enhancer Mix");

    EXPECT_EQ (ParameterTable::getLfoBeatLength (8), 48.0f);
    EXPECT_EQ (ParameterTable::getLfoBeatLength (18), 4.5f);
    EXPECT_EQ (ParameterTable::getLfoBeatLength (22), 1.0f);
}

TEST (ParameterTable, ValueToText)
{
    struct Case
    {
        uint32_t index;
        float value;
        const char* text;
    };

    const Case cases[] = {
        { 2, -3.0f, "-3.00" },  { 1, -12.0f, "-12" },  { 1, 2.9f, "2" },      { 1, -0.5f, "0" },
        { 0, 0.5f, "On" },      { 0, 0.49f, "Off" },   { 36, 1.0f, "LPF12" }, { 36, 2.99f, "HPF12" },
        { 36, 7.0f, "7.00" },   { 37, 1.7f, "1.70" },  { 129, 10.0f, "10.00" }, { 50, 0.0f, "0.00" },
        { 141, 0.125f, "0.12" }, { 125, 0.375f, "0.38" }, { 84, 1.0f, "Breath (+)" },
        { 138, 22.0f, "1/128" }, { 200, 1.0f, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (VeltCore::valueToText (c.index, c.value), c.text) << c.index << " " << c.value;
}

TEST (ParameterTable, TextToValue)
{
    struct Case
    {
        uint32_t index;
        const char* text;
        float value;
    };

    const Case cases[] = {
        { 0, "on", 1.0f },           { 0, "OFF", 0.0f },         { 0, "1", 1.0f },
        { 0, "0.7", 0.7f },          { 84, "breath (+)", 1.0f }, { 84, "Breath", 0.0f },
        { 84, "5", 0.0f },           { 1, "-12", -12.0f },       { 1, "12abc", 12.0f },
        { 1, "99", 99.0f },          { 37, "  1.70", 1.7f },     { 37, "+2.5", 2.5f },
        { 37, ".5", 0.5f },          { 37, "1e-400", 0.0f },     { 37, "2.5e1", 25.0f },
        { 37, "3e", 3.0f },          { 37, "7,5", 7.0f },        { 129, "-3.00", -3.0f },
        // No finite number: the row's default.
        { 37, "", 1.7f },            { 37, "abc", 1.7f },        { 37, "nan", 1.7f },
        { 37, "NAN", 1.7f },         { 37, "inf", 1.7f },        { 37, "-infinity", 1.7f },
        { 37, "1e400", 1.7f },       { 37, "1e39", 1.7f },       { 37, "-", 1.7f },
        { 37, ".", 1.7f },           { 37, "0x1p3", 0.0f },      { 0, "maybe", 0.0f },
        { 11, "garbage", 5.0f },     { 1, "", 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (VeltCore::textToValue (c.index, c.text), c.value) << c.index << " \"" << c.text << "\"";
}

TEST (ParameterTable, EveryStepOfEveryRowSurvivesTheTextRoundTrip)
{
    for (uint32_t i = 0; i < 200; ++i)
    {
        const auto& info = *VeltCore::getParameterInfo (i);

        if (info.type == ParameterInfo::onOff)
        {
            for (const float value : { 0.0f, 1.0f })
                EXPECT_EQ (VeltCore::textToValue (i, VeltCore::valueToText (i, value)), value) << info.id;
            continue;
        }

        const auto step = info.type == ParameterInfo::choice ? 1.0f : info.step;
        const auto count = static_cast<int> (std::lround ((info.maxValue - info.minValue) / step));

        for (int k = 0; k <= count; ++k)
        {
            const auto value = std::min (info.minValue + static_cast<float> (k) * step, info.maxValue);
            const auto text = VeltCore::valueToText (i, value);
            EXPECT_NEAR (VeltCore::textToValue (i, text), value, 0.005f) << info.id << " " << value << " \"" << text << "\"";
        }
    }
}
}
