#pragma once

#include "FactoryRecipes.h"
#include "bench/support/Performance.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velt::bench
{
class ProcessorRenderer;

/** One factory program's figures under the bank phrase, through the processor. */
struct BankRow
{
    int slot = 0;
    std::string name;
    double peakDb = -200.0;          // output peak, dBFS
    double heldDb = -200.0;          // RMS of the held D4 at breath 90, dBFS
    double pitchCents = 0.0;         // the held note's mean fundamental against the program's transposed D4,
                                     // played once more with the effects off (their sweeps move pitch)
    double breathRangeDb = 0.0;      // level at breath 125 less the level at breath 16, on the ramp
    double fullBreathDipDb = 0.0;    // the ramp's loudest point less its level at full breath
    int loudestBreath = 0;           // the breath value at that loudest point
    int64_t nonFinite = 0;           // NaN or infinite output samples
    int64_t clipped = 0;             // output samples at the limit of -1..+1
};

/** The phrase every program plays: A3 at breath 8, breath rising to 127 over 1.5 s and held
    there, a rest, then D4 held at breath 90. */
Performance makeBankPhrase (double sampleRate);

/** Plays factory program slot from silence (effects cleared) and measures its row; then
    plays the held note once more with the effects' bypass switches on, for its pitch. */
BankRow measureFactoryProgram (ProcessorRenderer& renderer, int slot);

/** A rule of the standing check; the voicing rules may be waived by a program's recipe. */
struct BankRule
{
    const char* name;
    std::optional<FactoryRecipe::VoicingRule> voicing;
    std::function<bool (const BankRow& row, double median)> holds;
};

/** The voicing rules: held level within 6 dB of the median, full breath at most 3 dB below
    the loudest point, 12 dB from breath 16 to 125, pitch within 10 cents; and for every
    program: the peak below -0.5 dBFS with no sample at the limit, no non-finite sample. */
const std::vector<BankRule>& bankRules();

/** The median of the rows' held-note levels. */
double medianHeldLevel (const std::vector<BankRow>& rows);

/** The table: one row per program with the rules it breaks (marked when its recipe waives
    them), then a summary line per rule. */
std::string formatBankReport (const std::vector<BankRow>& rows, const std::vector<FactoryRecipe>& recipes);

/** A row as one tab-separated line and back, for rows measured by several processes. */
std::string toLine (const BankRow& row);
bool fromLine (const std::string& line, BankRow& row);
}
