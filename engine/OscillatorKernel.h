#pragma once

#include "engine/DspState.h"
#include "engine/SimdTypes.h"
#include "engine/VoiceSteps.h"

/** The oscillator steps as inline bodies, so that the voice kernel can run them in
    one function with the filters and the output stage (VeltCoreVoice.cpp), and the
    stand-alone steps of VoiceSteps.h can run them with everything computed.
*/
namespace velt::voice::kernel
{
constexpr int waveMask = waveTableSize - 1;
constexpr float noiseScale = 4.4237822e-10f; // a signed 32-bit word to about ±0.95
constexpr float loFiHoldRange = 39.0f;       // Lo-Fi 1 holds each noise value for 40 sub-samples

/** min and max with the NaN behaviour of the vector code: a NaN becomes lo. */
inline float clampScalar (float x, float lo, float hi) noexcept
{
    const float raised = x > lo ? x : lo;
    return raised < hi ? raised : hi;
}

/** How far the Lo-Fi hold counter moves per sub-sample: 1 / (1 + 39 × Lo-Fi). */
inline simd::VectorLanes::Float4 holdStepOf (const DspState& dsp) noexcept
{
    using Float4 = simd::VectorLanes::Float4;
    const auto one = Float4::fill (1.0f);
    return one / (one + Float4::fill (loFiHoldRange)
                            * simd::clamp (Float4::load (dsp.oscNoiseLoFi) + Float4::load (dsp.modOscNoiseLoFi), Float4::fill (0.0f), one));
}

/** The master phase and oscillator pitches, increments and the two tables each
    oscillator reads for the whole output sample. Unless refresh is set, nothing is
    recomputed when neither the pitch sum nor any oscillator's pitch moved since the
    last sample: the rest follows from them and from values that change only at a
    chunk boundary, where the caller refreshes. */
[[gnu::always_inline]] inline void stepPitches (DspState& dsp, const float* pitchIncrements, int oversampling, bool refresh) noexcept
{
    using Float4 = simd::VectorLanes::Float4;
    using Int4 = simd::VectorLanes::Int4;
    const float masterPitch = clampScalar (dsp.pitchSum, 0.0f, maxPitch);
    const auto p = Float4::fill (dsp.pitchSum) + Float4::load (dsp.oscSemi) + Float4::load (dsp.oscTune)
                 + Float4::fill (dsp.modMasterPitch) + Float4::load (dsp.modOscPitch)
                 + Float4::fill (dsp.analogAmount) * Float4::load (dsp.oscAnalogDetune);
    const auto pitch = simd::clamp (p, Float4::fill (0.0f), Float4::fill (maxPitch));

    // Clamped pitches are finite, so a zero difference means an equal pitch.
    if (! refresh && masterPitch == dsp.masterPitch && ! anyLane (isNonZero (pitch - Float4::load (dsp.oscPitch))))
        return;

    // The phase step per sub-sample; 1 / oversampling is exact for the factors 1, 2
    // and 4, so the product equals the quotient.
    const float perSubSample = 1.0f / static_cast<float> (oversampling);
    const float* const fine = fineTuneTable();

    dsp.masterPitch = masterPitch;
    const auto masterIndex = static_cast<int32_t> (masterPitch);
    const auto masterFine = static_cast<int> ((masterPitch - static_cast<float> (masterIndex)) * 128.0f);
    dsp.masterNoteIndex = masterIndex;
    dsp.masterIncrement = pitchIncrements[masterIndex] * fine[masterFine] * perSubSample;

    const auto index = toInt (pitch);
    const auto fraction = pitch - toFloat (index);
    // The tables follow the notes: they stay while no note index moves.
    const bool notesMoved = refresh || anyLane (isNonZero (toFloat (index) - toFloat (Int4::load (dsp.oscNoteIndex))));
    pitch.store (dsp.oscPitch);
    index.store (dsp.oscNoteIndex);
    fraction.store (dsp.oscNoteFraction);

    alignas (16) int32_t fineIndex[4];
    toInt (fraction * Float4::fill (128.0f)).store (fineIndex);
    const int32_t* const note = dsp.oscNoteIndex;
    const auto steps = Float4::make (pitchIncrements[note[0]], pitchIncrements[note[1]],
                                     pitchIncrements[note[2]], pitchIncrements[note[3]]);
    const auto fineSteps = Float4::make (fine[fineIndex[0]], fine[fineIndex[1]], fine[fineIndex[2]], fine[fineIndex[3]]);
    (steps * fineSteps * Float4::fill (perSubSample)).store (dsp.oscIncrement);

    if (! notesMoved)
        return;

    const float* const* rows = dsp.wavePointerTable;
    for (int k = 0; k < 4; ++k)
    {
        dsp.oscSawTable[k] = rows != nullptr ? rows[note[k]] : silentWaveTable();
        dsp.oscWave2Table[k] = rows != nullptr ? rows[dsp.oscWaveform2[k] * waveNotes + note[k]] : silentWaveTable();
    }
}

/** One output sample's table reads: every lane's saw and waveform-2 table, the read
    positions of every sub-sample (as table indexes and fractions) and the results. */
template <typename Float4, int subSamples>
struct TableReads
{
    const float* saws[4];
    const float* waves[4];
    alignas (16) int32_t at[subSamples][4];
    alignas (16) int32_t shiftedAt[subSamples][4];
    Float4 fraction[subSamples], shiftedFraction[subSamples];
    Float4 saw[subSamples], shifted[subSamples], wave[subSamples]; // as far as read
};

/** Interpolated reads of four tables at four indexes, one per lane, then all four
    lanes interpolated at once. Pairs reads each lane's two points (index and
    index + 1) as one pair, which must not be used at a table's last index: there the
    neighbour is the first point. */
template <typename Float4, bool pairs>
[[gnu::always_inline]] inline Float4 interpolateLanes (const float* t0, const float* t1, const float* t2, const float* t3,
                                                       const int32_t* index, Float4 fraction) noexcept
{
    Float4 a, b;
    if constexpr (pairs)
    {
        loadPairs (t0 + index[0], t1 + index[1], t2 + index[2], t3 + index[3], a, b);
    }
    else
    {
        a = Float4::make (t0[index[0]], t1[index[1]], t2[index[2]], t3[index[3]]);
        b = Float4::make (t0[(index[0] + 1) & waveMask], t1[(index[1] + 1) & waveMask], t2[(index[2] + 1) & waveMask],
                          t3[(index[3] + 1) & waveMask]);
    }
    return a + (b - a) * fraction;
}

/** The read pass: the saw, shifted saw and wave where Saws, Shifted and Waves ask,
    and all three in the last sub-sample with lastInFull; the reads left out keep
    their old contents. Kept out of line (see BaselineParts), it holds the eight
    tables in registers. */
template <bool pairs, bool saws, bool shifted, bool waves, typename Float4, int subSamples>
[[gnu::always_inline]] inline void readTables (TableReads<Float4, subSamples>& reads, bool lastInFull) noexcept
{
    // Locals, since a vector store may alias anything, the table pointers included.
    const float* const s0 = reads.saws[0];
    const float* const s1 = reads.saws[1];
    const float* const s2 = reads.saws[2];
    const float* const s3 = reads.saws[3];
    const float* const w0 = reads.waves[0];
    const float* const w1 = reads.waves[1];
    const float* const w2 = reads.waves[2];
    const float* const w3 = reads.waves[3];

    // Forced inline (in the GNU form, which this place takes): left to itself, the
    // AVX2 build calls it as baseline code.
    const auto readSub = [&] (int j, bool saw, bool shift, bool wave) __attribute__ ((always_inline))
    {
        if (saw)
            reads.saw[j] = interpolateLanes<Float4, pairs> (s0, s1, s2, s3, reads.at[j], reads.fraction[j]);
        if (shift)
            reads.shifted[j] = interpolateLanes<Float4, pairs> (s0, s1, s2, s3, reads.shiftedAt[j], reads.shiftedFraction[j]);
        if (wave)
            reads.wave[j] = interpolateLanes<Float4, pairs> (w0, w1, w2, w3, reads.at[j], reads.fraction[j]);
    };

#pragma GCC unroll 4
    for (int j = 0; j < subSamples - 1; ++j)
        readSub (j, saws, shifted, waves);

    if (lastInFull)
        readSub (subSamples - 1, true, true, true);
    else
        readSub (subSamples - 1, saws, shifted, waves);
}

/** Reads point by point, for a sample where some index is a table's last. */
template <typename Float4, int subSamples>
[[gnu::noinline]] void readTablesPointByPoint (TableReads<Float4, subSamples>& reads, bool saws, bool shifted, bool waves,
                                               bool lastInFull) noexcept
{
    const bool asked[3] = { saws, shifted, waves };
    for (int j = 0; j < subSamples; ++j)
    {
        const bool full = lastInFull && j == subSamples - 1;
        if (full || asked[0])
            reads.saw[j] = interpolateLanes<Float4, false> (reads.saws[0], reads.saws[1], reads.saws[2], reads.saws[3], reads.at[j],
                                                            reads.fraction[j]);
        if (full || asked[1])
            reads.shifted[j] = interpolateLanes<Float4, false> (reads.saws[0], reads.saws[1], reads.saws[2], reads.saws[3],
                                                                reads.shiftedAt[j], reads.shiftedFraction[j]);
        if (full || asked[2])
            reads.wave[j] = interpolateLanes<Float4, false> (reads.waves[0], reads.waves[1], reads.waves[2], reads.waves[3],
                                                             reads.at[j], reads.fraction[j]);
    }
}

/** Runs the read pass of Parts (see BaselineParts) for the reads asked. */
template <typename Parts, typename Float4, int subSamples>
[[gnu::always_inline]] inline void readPass (TableReads<Float4, subSamples>& reads, bool saws, bool shifted, bool waves,
                                             bool lastInFull) noexcept
{
    using Pass = void (*) (TableReads<Float4, subSamples>&, bool) noexcept;
    static constexpr Pass passes[8] = {
        Parts::template readTables<false, false, false, Float4, subSamples>, Parts::template readTables<true, false, false, Float4, subSamples>,
        Parts::template readTables<false, true, false, Float4, subSamples>,  Parts::template readTables<true, true, false, Float4, subSamples>,
        Parts::template readTables<false, false, true, Float4, subSamples>,  Parts::template readTables<true, false, true, Float4, subSamples>,
        Parts::template readTables<false, true, true, Float4, subSamples>,   Parts::template readTables<true, true, true, Float4, subSamples>,
    };
    passes[(saws ? 1 : 0) + (shifted ? 2 : 0) + (waves ? 4 : 0)](reads, lastInFull);
}

/** Each oscillator that syncs restarts where its source wrapped. Sources never
    sync themselves, so their flags of this sub-sample are final. */
inline void applyHardSync (DspState& dsp) noexcept
{
    for (int k = 0; k < 4; ++k)
    {
        if (dsp.oscSync[k] != 0.0f && *dsp.syncWrappedSource[k] != 0)
        {
            const float sinceWrap = *dsp.syncSinceWrapSource[k];
            dsp.oscWrapped[k] = -1;
            dsp.oscPhase[k] = sinceWrap * dsp.oscIncrement[k];
            dsp.oscPhaseCompensation[k] = 0.0f;
            dsp.oscSinceWrap[k] = sinceWrap;
        }
    }
}

/** The oversampled oscillator loop, filling bus1 and bus2, with its read passes
    taken from Parts (see BaselineParts).

    The plan says which tables, terms and noise steps some lane on a bus needs; with
    signalsDue the last sub-sample computes every lane in full and stores the signals
    the modulation matrix reads. A term left out is one whose level is exactly 0 on
    every lane on a bus, and a lane on no bus adds exactly 0 to both buses. The shape
    picks a loop with the plan's answers compiled in: lean for a plan that asks for
    saws at most (see isLean), full for one that hears every table and term. */
enum class OscillatorShape
{
    asPlanned,
    lean,
    full
};

template <typename Lanes, typename Parts, int subSamples, OscillatorShape shape>
[[gnu::always_inline]] inline void runOscillatorSubSamples (DspState& dsp, const VoicePlan& plan, float inputLeft, float inputRight,
                                                            bool signalsDue) noexcept
{
    using Float4 = typename Lanes::Float4;
    using Int4 = typename Lanes::Int4;

    const auto zero = Float4::fill (0.0f);
    const auto one = Float4::fill (1.0f);
    const auto tableScale = Float4::fill (static_cast<float> (waveTableSize));
    const auto tableMask = Int4::fill (waveMask);
    const auto phaseOffset = Float4::fill (10.0f);

    constexpr bool lean = shape == OscillatorShape::lean;
    constexpr bool full = shape == OscillatorShape::full;
    const bool shiftedHeard = full || (! lean && plan.shiftedHeard);
    const bool wavesHeard = full || (! lean && plan.wavesHeard);
    const bool triHeard = full || (! lean && plan.triHeard);
    const bool pulseHeard = full || (! lean && plan.pulseHeard);
    const bool noiseHeard = full || (! lean && plan.noiseHeard);
    const bool holdEveryStep = lean || plan.noiseHoldsOneStep;
    const bool phaseModulated = ! lean && plan.phaseModulated;
    const bool phasesBelowOne = lean || plan.phasesBelowOne;
    // A full loop computes the last sub-sample in full anyway.
    const bool lastInFull = ! lean && ! full && signalsDue;

    // Everything but the phases and the noise is constant over the output sample.
    const auto fm = Float4::load (dsp.modOscFm);
    // A level is the level plus its modulation, clamped; the plan has those that hold.
    const bool levelsSteady = plan.levelsSteady;
    const auto level = [zero, one, levelsSteady] (const float* steady, const float* value, const float* modulation)
    {
        return levelsSteady ? Float4::load (steady) : simd::clamp (Float4::load (value) + Float4::load (modulation), zero, one);
    };
    const auto sawLevel = level (plan.sawLevel, dsp.oscSawLevel, dsp.modOscSawLevel);
    // Each bus takes a quarter of every oscillator switched to it (a quarter is exact).
    const auto quarter = Float4::fill (0.25f);
    const auto toBus1 = Float4::load (dsp.oscToBus1) * quarter;
    const auto toBus2 = Float4::load (dsp.oscToBus2) * quarter;
    const auto increment = Float4::load (dsp.oscIncrement);
    const bool anySync = anyLane (isNonZero (Float4::load (dsp.oscSync)));

    TableReads<Float4, subSamples> reads;
    for (int k = 0; k < 4; ++k)
    {
        reads.saws[k] = dsp.oscSawTable[k];
        reads.waves[k] = dsp.oscWave2Table[k];
    }

    auto phase = Float4::load (dsp.oscPhase);
    auto compensation = Float4::load (dsp.oscPhaseCompensation);
    auto wrapped = Int4::load (dsp.oscWrapped);
    auto sinceWrap = Float4::load (dsp.oscSinceWrap);
    auto noiseA = Int4::load (reinterpret_cast<const int32_t*> (dsp.noiseStateA));
    auto noiseB = Int4::load (reinterpret_cast<const int32_t*> (dsp.noiseStateB));
    auto holdCounter = Float4::load (dsp.noiseHoldCounter);
    auto heldWord = Int4::load (dsp.noiseHeldWord);
    auto saw = zero, tri = zero, pwm = zero, held = zero, output = zero;

    float masterPhase = dsp.masterPhase;
    float masterCompensation = dsp.masterPhaseCompensation;
    const float masterIncrement = dsp.masterIncrement;

    // Three passes over the sub-samples, each small enough to keep its values in
    // registers: the phases with their read positions, the table reads, the mix.
    auto atEnd = Int4::fill (0); // lanes whose index is some table's last

    // floor (x) is trunc (x) less 1 where that lies above x, with trunc a round trip
    // through the integers, whenever |x| < 2^31: so it is while the phases, the
    // FM and four increments stay far below that. With phases below 1 and no FM,
    // x = phase + 10 lies in 10..11, and reaches 11 only by rounding.
    const auto far = Float4::fill (536870912.0f); // 2^29
    const bool truncationFloors = phasesBelowOne || ! anyLane ((abs (fm) >= far) | (abs (phase) >= far) | (increment >= far));
    const auto eleven = Float4::fill (11.0f);
    const auto width = shiftedHeard || lastInFull
                     ? simd::clamp (Float4::load (dsp.oscPwmWidth) + Float4::fill (dsp.modMasterPwmWidth) + Float4::load (dsp.modOscPwmPhase),
                                    zero, one)
                     : zero;

#pragma GCC unroll 4
    for (int j = 0; j < subSamples; ++j)
    {
        const bool last = j == subSamples - 1;

        // Frequency modulation moves the read phase in cycles; floor keeps it in
        // 0..1 also for modulation below -10 cycles. Without FM the accumulator
        // stays 0, which adds nothing to a phase (0 or more).
        const auto x = phaseModulated ? phase + fm + phaseOffset : phase + phaseOffset;
        Float4 readPhase;
        if (phasesBelowOne)
        {
            readPhase = (x - phaseOffset) - select (x >= eleven, one, zero);
        }
        else
        {
            const auto truncated = toFloat (toInt (x));
            readPhase = x - (truncationFloors ? truncated - select (truncated > x, one, zero) : floor (x));
        }

        // A phase's table index (masked) and the fraction beyond it.
        const auto readAt = [&] (Float4 at, int32_t* index, Float4& fraction)
        {
            const auto position = at * tableScale;
            const auto whole = toInt (position);
            const auto masked = whole & tableMask;
            masked.store (index);
            atEnd = atEnd | (masked == tableMask);
            fraction = position - toFloat (whole);
        };
        readAt (readPhase, reads.at[j], reads.fraction[j]);

        if (shiftedHeard || (last && lastInFull))
        {
            // Phase and width both lie in 0..1, so the shifted phase wraps at most once.
            const auto shifted = readPhase + width;
            readAt (shifted - select (shifted >= one, one, zero), reads.shiftedAt[j], reads.shiftedFraction[j]);
        }

        // The phase sums carry their rounding error along (compensated summation):
        // plain float sums drift by up to 0.16 cent at the lowest notes.
        const float masterStep = masterIncrement - masterCompensation;
        float m = masterPhase + masterStep;
        masterCompensation = (m - masterPhase) - masterStep;
        const bool masterWrapped = m >= 1.0f;
        if (masterWrapped)
            m -= 1.0f;
        masterPhase = m;

        const auto step = increment - compensation;
        auto q = phase + step;
        compensation = (q - phase) - step;
        wrapped = q >= one;
        q = q - select (wrapped, one, zero);
        phase = q;

        // Hard sync needs a source that wrapped; a lane can only become one by
        // wrapping or by syncing to one. The since-wrap counts are read only by
        // the sync, and kept at the end.
        const bool syncDue = anySync && (masterWrapped || anyLane (wrapped));
        if (syncDue || last)
        {
            dsp.masterWrapped = masterWrapped ? -1 : 0;
            dsp.masterSinceWrap = m / masterIncrement;
            sinceWrap = q / increment;
        }

        if (syncDue)
        {
            phase.store (dsp.oscPhase);
            compensation.store (dsp.oscPhaseCompensation);
            wrapped.store (dsp.oscWrapped);
            sinceWrap.store (dsp.oscSinceWrap);
            applyHardSync (dsp);
            phase = Float4::load (dsp.oscPhase);
            compensation = Float4::load (dsp.oscPhaseCompensation);
            wrapped = Int4::load (dsp.oscWrapped);
            sinceWrap = Float4::load (dsp.oscSinceWrap);
        }
    }

    // A point's neighbour is read with it as a pair, but the last point's is the
    // first: when some index is a table's last, this sample reads point by point.
    const bool sawsHeard = full || plan.sawsHeard;
    if (anyLane (atEnd))
        readTablesPointByPoint (reads, sawsHeard, shiftedHeard, wavesHeard, lastInFull);
    else if constexpr (lean)
        readPass<Parts> (reads, sawsHeard, false, false, false);
    else if constexpr (full)
        Parts::template readTables<true, true, true> (reads, false);
    else
        readPass<Parts> (reads, sawsHeard, shiftedHeard, wavesHeard, lastInFull);

    // Lo-Fi 0 holds each value for one sub-sample: the counter then only loses
    // the bits of its first addition (c + 1 - 1), and every value is held.
    const auto holdStep = holdEveryStep ? one
                        : plan.holdStepSteady ? Float4::load (plan.holdStep)
                                              : one / (one + Float4::fill (loFiHoldRange)
                                                                 * simd::clamp (Float4::load (dsp.oscNoiseLoFi) + Float4::load (dsp.modOscNoiseLoFi),
                                                                                zero, one));
    if (holdEveryStep)
        holdCounter = (holdCounter + one) - one;

    const auto triLevel = triHeard || lastInFull ? level (plan.triLevel, dsp.oscTriLevel, dsp.modOscTriLevel) : zero;
    const auto pwmLevel = pulseHeard || lastInFull ? level (plan.pwmLevel, dsp.oscPwmLevel, dsp.modOscPwmLevel) : zero;
    const auto noiseLevel = noiseHeard || lastInFull ? level (plan.noiseLevel, dsp.oscNoiseLevel, dsp.modOscNoiseLevel) : zero;
    const auto waveGain = Float4::load (dsp.oscWaveGain);
    const auto leftInput = Float4::fill (inputLeft) * Float4::load (dsp.oscInputLeftGain);
    const auto rightInput = Float4::fill (inputRight) * Float4::load (dsp.oscInputRightGain);

    // The noise runs in every lane on every sub-sample, heard or not; its held
    // words go to the mix.
    Int4 heldWords[subSamples];
#pragma GCC unroll 4
    for (int j = 0; j < subSamples; ++j)
    {
        noiseA = noiseA ^ noiseB;
        noiseB = noiseB + noiseA;
        if (holdEveryStep)
        {
            heldWord = noiseB;
        }
        else
        {
            holdCounter = holdCounter + holdStep;
            const auto due = holdCounter >= one;
            heldWord = select (due, noiseB, heldWord);
            holdCounter = holdCounter - select (due, one, zero);
        }
        heldWords[j] = heldWord;
    }

    Float4 outputs[subSamples];

#pragma GCC unroll 4
    for (int j = 0; j < subSamples; ++j)
    {
        const bool all = lastInFull && j == subSamples - 1;
        saw = all || sawsHeard ? reads.saw[j] : zero;
        output = saw * sawLevel;

        if (all || triHeard)
        {
            tri = (all || wavesHeard ? reads.wave[j] : zero) * waveGain + leftInput + rightInput;
            output = output + tri * triLevel;
        }

        if (all || pulseHeard)
        {
            pwm = saw - (all || shiftedHeard ? reads.shifted[j] : zero);
            output = output + pwm * pwmLevel;
        }

        if (all || noiseHeard)
        {
            held = toFloat (heldWords[j], noiseScale);
            output = output + held * noiseLevel;
        }

        outputs[j] = output;
    }

    if constexpr (subSamples == 4)
    {
        sumsOfLanes (outputs[0] * toBus1, outputs[1] * toBus1, outputs[2] * toBus1, outputs[3] * toBus1).store (dsp.bus1);
        sumsOfLanes (outputs[0] * toBus2, outputs[1] * toBus2, outputs[2] * toBus2, outputs[3] * toBus2).store (dsp.bus2);
    }
    else
    {
        for (int j = 0; j < subSamples; ++j)
        {
            dsp.bus1[j] = sum (outputs[j] * toBus1);
            dsp.bus2[j] = sum (outputs[j] * toBus2);
        }
    }

    dsp.masterPhase = masterPhase;
    dsp.masterPhaseCompensation = masterCompensation;
    phase.store (dsp.oscPhase);
    compensation.store (dsp.oscPhaseCompensation);
    wrapped.store (dsp.oscWrapped);
    sinceWrap.store (dsp.oscSinceWrap);
    noiseA.store (reinterpret_cast<int32_t*> (dsp.noiseStateA));
    noiseB.store (reinterpret_cast<int32_t*> (dsp.noiseStateB));
    holdCounter.store (dsp.noiseHoldCounter);
    heldWord.store (dsp.noiseHeldWord);

    if (signalsDue)
    {
        held.store (dsp.noiseHeld);
        saw.store (dsp.oscSawSignal);
        tri.store (dsp.oscTriSignal);
        pwm.store (dsp.oscPwmSignal);
        held.store (dsp.oscNoiseSignal);
        output.store (dsp.oscOutput);
    }
}

/** A plan whose oscillators, in a sample whose signals are not due, need nothing
    but saw reads: no pulse, waveform 2, noise term or FM, every Lo-Fi 0 and every
    phase below 1. */
inline bool isLean (const VoicePlan& plan, bool signalsDue) noexcept
{
    return ! signalsDue && ! plan.shiftedHeard && ! plan.wavesHeard && ! plan.triHeard && ! plan.pulseHeard && ! plan.noiseHeard
        && plan.noiseHoldsOneStep && plan.phasesBelowOne;
}

/** The parts of the baseline kernels kept out of line. The read passes: inlined
    into the kernel, their table pointers and the kernel's values cost more in
    register copies than the call; one pass for each set of reads, so that a pass
    has no tests inside. The larger oscillator loops: apart from the filters and
    the output stage, each gets its registers to itself. */
struct BaselineParts
{
    template <bool saws, bool shifted, bool waves, typename Float4, int subSamples>
    [[gnu::noinline]] static void readTables (TableReads<Float4, subSamples>& reads, bool lastInFull) noexcept
    {
        kernel::readTables<true, saws, shifted, waves> (reads, lastInFull);
    }

    template <typename Lanes, int subSamples, OscillatorShape shape>
    [[gnu::noinline]] static void runOscillators (DspState& dsp, const VoicePlan& plan, float inputLeft, float inputRight,
                                                  bool signalsDue) noexcept
    {
        runOscillatorSubSamples<Lanes, BaselineParts, subSamples, shape> (dsp, plan, inputLeft, inputRight, signalsDue);
    }
};

/** The oscillator loop of the plan's shape, from Parts. */
template <typename Lanes, typename Parts, int subSamples>
[[gnu::always_inline]] inline void runOscillatorSubSamples (DspState& dsp, const VoicePlan& plan, float inputLeft, float inputRight,
                                                            bool signalsDue) noexcept
{
    // The lean loop is small enough to stay inline.
    if (isLean (plan, signalsDue))
        runOscillatorSubSamples<Lanes, Parts, subSamples, OscillatorShape::lean> (dsp, plan, inputLeft, inputRight, false);
    else if (plan.sawsHeard && plan.shiftedHeard && plan.wavesHeard && plan.triHeard && plan.pulseHeard && plan.noiseHeard)
        Parts::template runOscillators<Lanes, subSamples, OscillatorShape::full> (dsp, plan, inputLeft, inputRight, signalsDue);
    else
        Parts::template runOscillators<Lanes, subSamples, OscillatorShape::asPlanned> (dsp, plan, inputLeft, inputRight, signalsDue);
}

template <typename Lanes, typename Parts>
[[gnu::always_inline]] inline void runOscillators (DspState& dsp, const VoicePlan& plan, float inputLeft, float inputRight,
                                                   int oversampling, bool signalsDue) noexcept
{
    if (oversampling == 4)
        runOscillatorSubSamples<Lanes, Parts, 4> (dsp, plan, inputLeft, inputRight, signalsDue);
    else if (oversampling == 2)
        runOscillatorSubSamples<Lanes, Parts, 2> (dsp, plan, inputLeft, inputRight, signalsDue);
    else
        runOscillatorSubSamples<Lanes, Parts, 1> (dsp, plan, inputLeft, inputRight, signalsDue);
}
}
