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

/** The master phase and oscillator pitches, increments and the two tables each
    oscillator reads for the whole output sample. Unless refresh is set, nothing is
    recomputed when neither the pitch sum nor any oscillator's pitch moved since the
    last sample: the rest follows from them and from values that change only at a
    chunk boundary, where the caller refreshes. */
[[gnu::always_inline]] inline void stepPitches (DspState& dsp, const float* pitchIncrements, int oversampling, bool refresh) noexcept
{
    using Float4 = simd::VectorLanes::Float4;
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

    const float* const* rows = dsp.wavePointerTable;
    for (int k = 0; k < 4; ++k)
    {
        dsp.oscSawTable[k] = rows != nullptr ? rows[note[k]] : silentWaveTable();
        dsp.oscWave2Table[k] = rows != nullptr ? rows[dsp.oscWaveform2[k] * waveNotes + note[k]] : silentWaveTable();
    }
}

/** Interpolated reads of four tables, one per lane: each lane's two points (index
    and index + 1) are read as one pair, then all four are interpolated at once. */
template <typename Float4>
[[gnu::always_inline]] inline Float4 interpolateLanes (const float* const* tables, const int32_t* index, Float4 fraction) noexcept
{
    Float4 a, b;
    loadPairs (tables[0] + index[0], tables[1] + index[1], tables[2] + index[2], tables[3] + index[3], a, b);
    return a + (b - a) * fraction;
}

/** The same where some index may be the table's last, whose neighbour is the
    first point: the points are read one by one. */
template <typename Float4>
[[gnu::noinline]] Float4 interpolateLanesAtEnd (const float* const* tables, const int32_t* index, Float4 fraction) noexcept
{
    const auto a = Float4::make (tables[0][index[0]], tables[1][index[1]], tables[2][index[2]], tables[3][index[3]]);
    const auto b = Float4::make (tables[0][(index[0] + 1) & waveMask], tables[1][(index[1] + 1) & waveMask],
                                 tables[2][(index[2] + 1) & waveMask], tables[3][(index[3] + 1) & waveMask]);
    return a + (b - a) * fraction;
}

/** The table read of the baseline kernels, out of line. */
struct BaselineRead
{
    template <typename Float4>
    [[gnu::noinline]] static Float4 read (const float* const* tables, const int32_t* index, Float4 fraction) noexcept
    {
        return interpolateLanes (tables, index, fraction);
    }
};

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

/** The oversampled oscillator loop, filling bus1 and bus2. Read is the out-of-line
    table read (Read::read, with the arguments of interpolateLanes): inlined into the
    read pass it costs more, in register copies, than the calls.

    The plan says which tables, terms and noise steps some lane on a bus needs; with
    signalsDue the last sub-sample computes every lane in full and stores the signals
    the modulation matrix reads. A term left out is one whose level is exactly 0 on
    every lane on a bus, and a lane on no bus adds exactly 0 to both buses. */
template <typename Lanes, typename Read, int subSamples>
[[gnu::always_inline]] inline void runOscillatorSubSamples (DspState& dsp, const VoicePlan& plan, float inputLeft, float inputRight,
                                                            bool signalsDue) noexcept
{
    using Float4 = typename Lanes::Float4;
    using Int4 = typename Lanes::Int4;

    const auto zero = Float4::fill (0.0f);
    const auto one = Float4::fill (1.0f);
    const auto tableScale = Float4::fill (static_cast<float> (waveTableSize));
    const auto tableMask = Int4::fill (waveMask);

    // Everything but the phases and the noise is constant over the output sample.
    const auto fm = Float4::load (dsp.modOscFm);
    const auto phaseOffset = Float4::fill (10.0f);
    const auto width = simd::clamp (Float4::load (dsp.oscPwmWidth) + Float4::fill (dsp.modMasterPwmWidth)
                                        + Float4::load (dsp.modOscPwmPhase),
                                    zero, one);
    const auto sawLevel = simd::clamp (Float4::load (dsp.oscSawLevel) + Float4::load (dsp.modOscSawLevel), zero, one);
    const auto triLevel = simd::clamp (Float4::load (dsp.oscTriLevel) + Float4::load (dsp.modOscTriLevel), zero, one);
    const auto pwmLevel = simd::clamp (Float4::load (dsp.oscPwmLevel) + Float4::load (dsp.modOscPwmLevel), zero, one);
    const auto noiseLevel = simd::clamp (Float4::load (dsp.oscNoiseLevel) + Float4::load (dsp.modOscNoiseLevel), zero, one);
    const auto waveGain = Float4::load (dsp.oscWaveGain);
    const auto leftInput = Float4::fill (inputLeft) * Float4::load (dsp.oscInputLeftGain);
    const auto rightInput = Float4::fill (inputRight) * Float4::load (dsp.oscInputRightGain);
    // Each bus takes a quarter of every oscillator switched to it (a quarter is exact).
    const auto quarter = Float4::fill (0.25f);
    const auto toBus1 = Float4::load (dsp.oscToBus1) * quarter;
    const auto toBus2 = Float4::load (dsp.oscToBus2) * quarter;
    const auto increment = Float4::load (dsp.oscIncrement);
    const bool anySync = anyLane (isNonZero (Float4::load (dsp.oscSync)));

    const float* saws[4] = { dsp.oscSawTable[0], dsp.oscSawTable[1], dsp.oscSawTable[2], dsp.oscSawTable[3] };
    const float* waves[4] = { dsp.oscWave2Table[0], dsp.oscWave2Table[1], dsp.oscWave2Table[2], dsp.oscWave2Table[3] };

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
    alignas (16) int32_t at[subSamples][4], shiftedAt[subSamples][4];
    Float4 fractions[subSamples], shiftedFractions[subSamples];
    auto atEnd = Int4::fill (0); // lanes whose index is some table's last

    for (int j = 0; j < subSamples; ++j)
    {
        const bool last = j == subSamples - 1;

        // Frequency modulation moves the read phase in cycles; floor keeps it in
        // 0..1 also for modulation below -10 cycles.
        const auto x = phase + fm + phaseOffset;
        const auto readPhase = x - floor (x);
        const auto position = readPhase * tableScale;
        const auto index = toInt (position);
        const auto masked = index & tableMask;
        masked.store (at[j]);
        atEnd = atEnd | (masked == tableMask);
        fractions[j] = position - toFloat (index);

        if (plan.shiftedHeard || (last && signalsDue))
        {
            // Phase and width both lie in 0..1, so the shifted phase wraps at most once.
            const auto shifted = readPhase + width;
            const auto shiftedPhase = shifted - select (shifted >= one, one, zero);
            const auto shiftedPosition = shiftedPhase * tableScale;
            const auto shiftedIndex = toInt (shiftedPosition);
            const auto shiftedMasked = shiftedIndex & tableMask;
            shiftedMasked.store (shiftedAt[j]);
            atEnd = atEnd | (shiftedMasked == tableMask);
            shiftedFractions[j] = shiftedPosition - toFloat (shiftedIndex);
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

    Float4 sawValues[subSamples], shiftedSawValues[subSamples], waveValues[subSamples];
    const auto readPass = [&] (auto read)
    {
        for (int j = 0; j < subSamples; ++j)
        {
            const bool full = signalsDue && j == subSamples - 1;
            sawValues[j] = full || plan.sawsHeard ? read (saws, at[j], fractions[j]) : zero;
            shiftedSawValues[j] = full || plan.shiftedHeard ? read (saws, shiftedAt[j], shiftedFractions[j]) : zero;
            waveValues[j] = full || plan.wavesHeard ? read (waves, at[j], fractions[j]) : zero;
        }
    };

    // A point's neighbour is read with it as a pair, but the last point's is the
    // first: when some index is a table's last, this sample reads point by point.
    if (anyLane (atEnd))
        readPass ([] (const float* const* tables, const int32_t* index, Float4 fraction)
                  { return interpolateLanesAtEnd (tables, index, fraction); });
    else
        readPass ([] (const float* const* tables, const int32_t* index, Float4 fraction)
                  { return Read::read (tables, index, fraction); });

    // Lo-Fi 0 holds each value for one sub-sample: the counter then only loses
    // the bits of its first addition (c + 1 - 1), and every value is held.
    const bool holdEveryStep = plan.noiseHoldsOneStep;
    const auto holdStep = holdEveryStep ? one
                                        : one / (one + Float4::fill (loFiHoldRange)
                                                           * simd::clamp (Float4::load (dsp.oscNoiseLoFi) + Float4::load (dsp.modOscNoiseLoFi),
                                                                          zero, one));
    if (holdEveryStep)
        holdCounter = (holdCounter + one) - one;

    Float4 toBus1Terms[subSamples], toBus2Terms[subSamples];

    for (int j = 0; j < subSamples; ++j)
    {
        const bool full = signalsDue && j == subSamples - 1;
        saw = sawValues[j];

        // The noise runs in every lane on every sub-sample, heard or not.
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

        output = saw * sawLevel;

        if (full || plan.triHeard)
        {
            tri = waveValues[j] * waveGain + leftInput + rightInput;
            output = output + tri * triLevel;
        }

        if (full || plan.pulseHeard)
        {
            pwm = saw - shiftedSawValues[j];
            output = output + pwm * pwmLevel;
        }

        if (full || plan.noiseHeard)
        {
            held = toFloat (heldWord, noiseScale);
            output = output + held * noiseLevel;
        }

        toBus1Terms[j] = output * toBus1;
        toBus2Terms[j] = output * toBus2;
    }

    if constexpr (subSamples == 4)
    {
        sumsOfLanes (toBus1Terms[0], toBus1Terms[1], toBus1Terms[2], toBus1Terms[3]).store (dsp.bus1);
        sumsOfLanes (toBus2Terms[0], toBus2Terms[1], toBus2Terms[2], toBus2Terms[3]).store (dsp.bus2);
    }
    else
    {
        for (int j = 0; j < subSamples; ++j)
        {
            dsp.bus1[j] = sum (toBus1Terms[j]);
            dsp.bus2[j] = sum (toBus2Terms[j]);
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

template <typename Lanes, typename Read>
[[gnu::always_inline]] inline void runOscillators (DspState& dsp, const VoicePlan& plan, float inputLeft, float inputRight,
                                                   int oversampling, bool signalsDue) noexcept
{
    if (oversampling == 4)
        runOscillatorSubSamples<Lanes, Read, 4> (dsp, plan, inputLeft, inputRight, signalsDue);
    else if (oversampling == 2)
        runOscillatorSubSamples<Lanes, Read, 2> (dsp, plan, inputLeft, inputRight, signalsDue);
    else
        runOscillatorSubSamples<Lanes, Read, 1> (dsp, plan, inputLeft, inputRight, signalsDue);
}
}
