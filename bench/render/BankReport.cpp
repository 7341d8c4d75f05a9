#include "bench/render/BankReport.h"

#include "bench/render/ProcessorRenderer.h"
#include "bench/support/FactoryPrograms.h"
#include "bench/support/Scenarios.h"
#include "bench/support/SignalMeasures.h"
#include "engine/VeltCore.h"
#include "processor/VeltAudioProcessor.h"
#include "programs/ProgramTree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace velt::bench
{
namespace
{
// The phrase, in seconds: the ramp note's parts, then the held note's.
constexpr int rampNote = 57, heldNote = 62;
constexpr double rampStart = 0.25, rampEnd = 1.75, fullEnd = 2.25;
constexpr double heldStart = 2.6, measureStart = 3.0, heldEnd = 3.6, phraseEnd = 3.8;
// The pitch take: the held note once more with the effects switched off, whose sweeps
// (chorus, phaser) would otherwise move its pitch during the short measurement.
constexpr double pitchStart = 0.0, pitchMeasureStart = 0.3, pitchEnd = 0.9, pitchTakeEnd = 1.0;
constexpr double lowBreath = 8.0, heldBreath = 90.0;
constexpr double settleSeconds = 0.1; // lets the ramps of the program change finish
constexpr double windowSeconds = 0.08, hopSeconds = 0.01;

/** Breath on the controller's 0..127 scale during the ramp note. */
double rampBreath (double t)
{
    return lowBreath + (127.0 - lowBreath) * std::clamp ((t - rampStart) / (rampEnd - rampStart), 0.0, 1.0);
}

double rampTimeOf (double breath)
{
    return rampStart + (breath - lowBreath) / (127.0 - lowBreath) * (rampEnd - rampStart);
}

/** D4 at breath 90 from start to end, in time order after the events before it. */
void addHeldNote (Performance& performance, double sampleRate, double start, double end)
{
    performance.addBreath (sampleRate, start, heldBreath / 127.0);
    performance.add (sampleRate, start, PerformanceEvent::noteOn, heldNote, 100);
    performance.add (sampleRate, end, PerformanceEvent::noteOff, heldNote, 0);
    performance.addBreath (sampleRate, end, 0.0);
    performance.sortByTime();
}

std::string formatFigure (double value, const char* format)
{
    char text[32];
    std::snprintf (text, sizeof (text), format, value);
    return text;
}
}

Performance makeBankPhrase (double sampleRate)
{
    Performance phrase;
    phrase.addBreath (sampleRate, 0.0, lowBreath / 127.0);
    phrase.add (sampleRate, 0.0, PerformanceEvent::noteOn, rampNote, 100);

    for (double t = rampStart; t < rampEnd; t += 0.005)
        phrase.addBreath (sampleRate, t, rampBreath (t) / 127.0);

    phrase.addBreath (sampleRate, rampEnd, 1.0);
    phrase.add (sampleRate, fullEnd, PerformanceEvent::noteOff, rampNote, 0);
    phrase.addBreath (sampleRate, fullEnd, 0.0);

    addHeldNote (phrase, sampleRate, heldStart, heldEnd);
    phrase.lengthSamples = std::llround (phraseEnd * sampleRate);
    return phrase;
}

BankRow measureFactoryProgram (ProcessorRenderer& renderer, int slot)
{
    BankRow row;
    row.slot = slot;
    const auto* program = factoryProgram (slot);

    if (program == nullptr)
        return row;

    row.name = ProgramTree::getProgramName (program).toStdString();
    const double rate = renderer.getSampleRate();
    std::vector<float> left, right;

    renderer.selectProgram (*program);
    renderer.restart();
    Performance settle;
    settle.lengthSamples = std::llround (settleSeconds * rate);
    renderer.render (settle, left, right);
    renderer.render (makeBankPhrase (rate), left, right);

    const auto at = [rate] (double seconds) { return static_cast<size_t> (std::llround (seconds * rate)); };
    float peak = 0.0f;

    for (const auto* channel : { &left, &right })
        for (const float x : *channel)
        {
            row.nonFinite += std::isfinite (x) ? 0 : 1;
            row.clipped += std::abs (x) >= 1.0f ? 1 : 0;
            peak = std::max (peak, std::isfinite (x) ? std::abs (x) : 0.0f);
        }

    row.peakDb = peak > 0.0f ? 20.0 * std::log10 (peak) : -200.0;
    row.heldDb = levelDb (left, right, at (measureStart), at (heldEnd));

    // The ramp's level in short windows: the loudest of all, and the loudest once breath is full.
    const auto windowAt = [&] (double centre) { return levelDb (left, right, at (centre - windowSeconds / 2), at (centre + windowSeconds / 2)); };
    double loudest = -200.0, full = -200.0;

    for (double centre = rampStart + windowSeconds / 2; centre <= fullEnd - windowSeconds / 2; centre += hopSeconds)
    {
        const auto level = windowAt (centre);

        if (level > loudest)
        {
            loudest = level;
            row.loudestBreath = static_cast<int> (std::lround (rampBreath (centre)));
        }

        if (centre >= rampEnd + 0.1)
            full = std::max (full, level);
    }

    row.fullBreathDipDb = std::max (0.0, loudest - full);
    row.breathRangeDb = windowAt (rampTimeOf (125.0)) - windowAt (rampTimeOf (16.0));

    auto& processor = renderer.getProcessor();
    Performance pitchTake;
    addHeldNote (pitchTake, rate, pitchStart, pitchEnd);
    pitchTake.lengthSamples = std::llround (pitchTakeEnd * rate);

    for (int e = 0; e < processor.getNumEffects(); ++e)
        processor.setFxBypass (e, true);

    renderer.render (pitchTake, left, right);

    for (int e = 0; e < processor.getNumEffects(); ++e)
        processor.setFxBypass (e, false);

    const auto& core = processor.getCore();
    const double note = heldNote + core.getParameterValue (parameterIndex ("Transpose")) + core.getParameterValue (parameterIndex ("MasterTune")) / 100.0;
    const double expectedHz = core.getA4Frequency() * std::exp2 ((note - 69.0) / 12.0);
    std::vector<float> mono (left.size());

    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.5f * (left[i] + right[i]);

    row.pitchCents = pitchOffsetCents (mono, at (pitchMeasureStart), at (pitchEnd), rate, expectedHz);
    return row;
}

const std::vector<BankRule>& bankRules()
{
    using Rule = FactoryRecipe::VoicingRule;
    static const std::vector<BankRule> rules {
        { "level", Rule::level, [] (const BankRow& row, double median) { return std::abs (row.heldDb - median) <= 6.0; } },
        { "full-breath", Rule::fullBreath, [] (const BankRow& row, double) { return row.fullBreathDipDb <= 3.0; } },
        { "breath-range", Rule::breathRange, [] (const BankRow& row, double) { return row.breathRangeDb >= 12.0; } },
        { "pitch", Rule::pitch, [] (const BankRow& row, double) { return std::abs (row.pitchCents) <= 10.0; } },
        { "headroom", {}, [] (const BankRow& row, double) { return row.peakDb < -0.5 && row.clipped == 0; } },
        { "non-finite", {}, [] (const BankRow& row, double) { return row.nonFinite == 0; } },
    };
    return rules;
}

double medianHeldLevel (const std::vector<BankRow>& rows)
{
    std::vector<double> levels;

    for (const auto& row : rows)
        levels.push_back (row.heldDb);

    if (levels.empty())
        return -200.0;

    std::sort (levels.begin(), levels.end());
    const auto middle = levels.size() / 2;
    return levels.size() % 2 == 1 ? levels[middle] : 0.5 * (levels[middle - 1] + levels[middle]);
}

std::string formatBankReport (const std::vector<BankRow>& rows, const std::vector<FactoryRecipe>& recipes)
{
    const auto median = medianHeldLevel (rows);
    const auto& rules = bankRules();
    std::vector<int> broken (rules.size(), 0), waived (rules.size(), 0);
    std::string text = "slot  name                   peak dBFS  held dBFS  vs median  pitch ct  16->125 dB  dip at 127 dB (loudest at)  non-finite  clipped  breaks\n";
    char line[256];

    for (const auto& row : rows)
    {
        std::snprintf (line, sizeof (line), "%4d  %-22s %9.1f  %9.1f  %+9.1f  %+8.1f  %10.1f  %13.1f (%3d)              %10lld  %7lld  ",
                       row.slot, row.name.c_str(), row.peakDb, row.heldDb, row.heldDb - median, row.pitchCents, row.breathRangeDb,
                       row.fullBreathDipDb, row.loudestBreath, static_cast<long long> (row.nonFinite), static_cast<long long> (row.clipped));
        std::string breaks;

        for (size_t r = 0; r < rules.size(); ++r)
        {
            if (rules[r].holds (row, median))
                continue;

            const auto* recipe = row.slot < static_cast<int> (recipes.size()) ? &recipes[static_cast<size_t> (row.slot)] : nullptr;
            const bool isWaived = rules[r].voicing && recipe != nullptr && recipe->findWaiver (*rules[r].voicing) != nullptr;
            ++(isWaived ? waived : broken)[r];
            breaks += (breaks.empty() ? "" : ", ") + std::string (rules[r].name) + (isWaived ? " (waived)" : "");
        }

        text += line + (breaks.empty() ? std::string ("-") : breaks) + "\n";
    }

    text += "\n" + std::to_string (rows.size()) + " programs, median held-note level " + formatFigure (median, "%.1f") + " dBFS\n";

    for (size_t r = 0; r < rules.size(); ++r)
        text += std::string ("  ") + rules[r].name + ": " + std::to_string (broken[r]) + " broken"
              + (waived[r] > 0 ? ", " + std::to_string (waived[r]) + " waived" : "") + "\n";

    return text;
}

std::string toLine (const BankRow& row)
{
    std::ostringstream line;
    line.precision (17);
    line << row.slot << '\t' << row.name << '\t' << row.peakDb << '\t' << row.heldDb << '\t' << row.pitchCents << '\t'
         << row.breathRangeDb << '\t' << row.fullBreathDipDb << '\t' << row.loudestBreath << '\t' << row.nonFinite << '\t' << row.clipped;
    return line.str();
}

bool fromLine (const std::string& line, BankRow& row)
{
    std::istringstream fields (line);
    std::string slot;

    if (! std::getline (fields, slot, '\t') || ! std::getline (fields, row.name, '\t'))
        return false;

    fields >> row.peakDb >> row.heldDb >> row.pitchCents >> row.breathRangeDb >> row.fullBreathDipDb >> row.loudestBreath
           >> row.nonFinite >> row.clipped;
    row.slot = std::atoi (slot.c_str());
    return ! fields.fail();
}
}
