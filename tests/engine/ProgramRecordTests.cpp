#include "engine/VeltCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
TEST (ProgramRecord, StartsWithEveryRowsDefaultAndEmptyTexts)
{
    const ProgramRecord record;

    for (uint32_t i = 0; i < ParameterTable::numParameters; ++i)
        EXPECT_EQ (record.values[i], ParameterTable::getInfo (i)->defaultValue) << i;

    EXPECT_TRUE (record.name.empty() && record.author.empty() && record.comment.empty() && record.patchMD5.empty());

    VeltCore core;
    EXPECT_EQ (core.getParameterValue (37), 1.7f);
    EXPECT_EQ (core.getParameterValueText (37), "1.70");
    EXPECT_EQ (core.getParameterValue (200), 0.0f);
}

TEST (ProgramRecord, CopyAssignmentCopiesEverythingAndSelfAssignmentNothing)
{
    ProgramRecord source;
    source.values[36] = 3.0f;
    source.name = "Lead";
    source.author = "Someone";
    source.comment = "two\nlines";
    source.patchMD5 = "0123456789abcdef0123456789abcdef";

    ProgramRecord copy;
    copy = source;
    EXPECT_EQ (copy.values[36], 3.0f);
    EXPECT_EQ (copy.name, "Lead");
    EXPECT_EQ (copy.author, "Someone");
    EXPECT_EQ (copy.comment, "two\nlines");
    EXPECT_EQ (copy.patchMD5, source.patchMD5);

    auto& self = copy;
    copy = self;
    EXPECT_EQ (copy.name, "Lead");
    EXPECT_EQ (copy.values[36], 3.0f);
}

TEST (ProgramRecord, TextsFollowTheLineFeedRules)
{
    struct Case
    {
        const char* text;
        const char* name;
        const char* author;
    };

    const Case cases[] = {
        { "Warm\nLead", "WarmLead", "Warm" },
        { "Warm\r\nLead", "Warm\rLead", "Warm\r" },
        { "\n\n\n", "", "" },
        { "\nSecond", "Second", "" },
        { "Plain", "Plain", "Plain" },
    };

    VeltCore core;
    for (const auto& c : cases)
    {
        core.setProgramName (c.text);
        core.setProgramAuthor (c.text);
        core.setProgramComment (c.text);
        EXPECT_EQ (core.getProgramName(), c.name);
        EXPECT_EQ (core.getProgram().author, c.author);
        EXPECT_EQ (core.getProgramComment(), c.text);
    }
}

TEST (Tuning, ReferenceIsClampedAndGivesTheOffsetInSemitones)
{
    struct Case
    {
        double hz;
        double stored;
        float offset;
    };

    const Case cases[] = {
        { 430.0, 435.0, -0.19785747f },
        { 450.0, 445.0, 0.19562175f },
        { 440.0, 440.0, 0.0f },
    };

    auto core = std::make_unique<VeltCore>();
    EXPECT_EQ (core->getA4Frequency(), 440.0);
    EXPECT_EQ (core->getTuningOffset(), 0.0f);

    for (const auto& c : cases)
    {
        core->setTuning (c.hz);
        EXPECT_EQ (core->getA4Frequency(), c.stored);
        EXPECT_FLOAT_EQ (core->getTuningOffset(), c.offset);
    }

    core->setTuning (std::nan (""));
    EXPECT_EQ (core->getA4Frequency(), 440.0) << "a non-finite reference is ignored";
    EXPECT_EQ (core->getTuningOffset(), 0.0f);
}
}
