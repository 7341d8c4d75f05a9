#include "FactoryRecipes.h"
#include "bench/render/BankReport.h"
#include "bench/render/ProcessorRenderer.h"
#include "processor/VeltAudioProcessor.h"
#include "programs/PatchHash.h"
#include "programs/ProgramBank.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/waves/SharedWaveCache.h"

#include <gtest/gtest.h>

namespace
{
using velt::bench::BankRow;

constexpr int numGroups = VELT_BANK_GROUPS;
constexpr int programsPerGroup = (ProgramBank::numFactorySlots + numGroups - 1) / numGroups;

juce::File rowsFile (int group)
{
    return juce::File (VELT_ARTIFACT_DIR "/factory-bank").getChildFile ("rows-" + juce::String (group) + ".tsv");
}

/** Rows carry the build of the executable that measured them, so a stale file is never read. */
juce::String buildStamp()
{
    return juce::String (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getLastModificationTime().toMilliseconds());
}

class BankGroup : public testing::TestWithParam<int> {};

TEST_P (BankGroup, PlaysItsPrograms)
{
    velt::test::TemporaryHome home;
    velt::test::linkSharedWaveCache (home.getFolder());
    velt::bench::ProcessorRenderer renderer (48000.0, 256);
    auto& processor = renderer.getProcessor();
    ASSERT_EQ (processor.getNumPrograms(), ProgramBank::numFactorySlots);

    const auto file = rowsFile (GetParam());
    file.deleteFile();
    juce::String lines = buildStamp() + "\n";

    for (int slot = GetParam() * programsPerGroup; slot < std::min ((GetParam() + 1) * programsPerGroup, ProgramBank::numFactorySlots); ++slot)
    {
        // The bank that this first start wrote holds the program under a hash of its own content,
        // and selecting it loads it unchanged.
        const auto* entry = processor.getBankProgram (slot);
        ASSERT_NE (entry, nullptr);
        EXPECT_EQ (PatchHash::getPatchMD5 (entry), PatchHash::hashProgramTree (entry)) << slot;
        processor.setCurrentProgram (slot);
        EXPECT_TRUE (processor.isCurrentProgramUnchanged()) << slot;

        lines += juce::String (velt::bench::toLine (velt::bench::measureFactoryProgram (renderer, slot))) + "\n";
    }

    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (lines, false, false, "\n"));
}

INSTANTIATE_TEST_SUITE_P (Groups, BankGroup, testing::Range (0, numGroups));

TEST (BankVoicing, EveryProgramKeepsTheRulesItDoesNotWaive)
{
    std::vector<BankRow> rows;

    for (int group = 0; group < numGroups; ++group)
    {
        juce::StringArray lines;
        lines.addLines (rowsFile (group).loadFileAsString());
        ASSERT_EQ (lines[0], buildStamp()) << rowsFile (group).getFullPathName() << " is missing or stale: run the group tests first";

        for (int i = 1; i < lines.size(); ++i)
        {
            BankRow row;

            if (lines[i].isNotEmpty())
            {
                ASSERT_TRUE (velt::bench::fromLine (lines[i].toStdString(), row)) << lines[i];
                rows.push_back (row);
            }
        }
    }

    ASSERT_EQ ((int) rows.size(), ProgramBank::numFactorySlots);
    const auto recipes = makeFactoryRecipes();
    ASSERT_EQ (recipes.size(), rows.size());
    const auto report = velt::bench::formatBankReport (rows, recipes);
    EXPECT_TRUE (juce::File (VELT_ARTIFACT_DIR "/factory-bank/bank-report.txt").replaceWithText (report, false, false, "\n"));

    const auto median = velt::bench::medianHeldLevel (rows);
    juce::StringArray reportLines;
    reportLines.addLines (report);

    for (size_t slot = 0; slot < rows.size(); ++slot)
    {
        const auto& row = rows[slot];
        const auto& recipe = recipes[slot];
        ASSERT_EQ (row.slot, (int) slot);
        EXPECT_EQ (row.name, recipe.name);

        for (const auto& rule : velt::bench::bankRules())
        {
            const auto* waiver = rule.voicing ? recipe.findWaiver (*rule.voicing) : nullptr;
            const auto holds = rule.holds (row, median);

            if (waiver != nullptr)
            {
                EXPECT_FALSE (waiver->reason.empty()) << row.name << " waives " << rule.name << " without a reason";
                EXPECT_FALSE (holds) << row.name << " waives " << rule.name << " but keeps it";
            }
            else
            {
                EXPECT_TRUE (holds) << row.name << " breaks " << rule.name << ":\n" << reportLines[0] << "\n" << reportLines[(int) slot + 1];
            }
        }
    }
}
}
