#include "engine/VeltCore.h"
#include "engine/VoiceSteps.h"

#include <array>
#include <cmath>

namespace velt::voice
{
namespace
{
constexpr int waveMask = waveTableSize - 1;
constexpr uint32_t noiseSeed = 0xefcdab89u;
constexpr float noiseScale = 4.4237822e-10f; // a signed 32-bit word to about ±0.95
constexpr float loFiHoldRange = 39.0f;       // Lo-Fi 1 holds each noise value for 40 sub-samples
constexpr float analogDetune[4] = { 0.01f, -0.5f, 0.9f, -0.8f };

std::array<float, 128> makeFineTuneTable()
{
    std::array<float, 128> table {};
    for (size_t j = 0; j < table.size(); ++j)
        table[j] = static_cast<float> (std::pow (2.0, static_cast<double> (j) / 1536.0));
    return table;
}

const std::array<float, 128> fineTune = makeFineTuneTable();

// What the oscillators read before the wave tables are ready.
const std::array<float, waveTableSize> silentWave {};

/** min and max with the NaN behaviour of the vector code: a NaN becomes lo. */
float clampScalar (float x, float lo, float hi) noexcept
{
    const float raised = x > lo ? x : lo;
    return raised < hi ? raised : hi;
}

struct Pitch
{
    int32_t index;
    float fraction;
};

Pitch splitPitch (float pitch) noexcept
{
    const auto index = static_cast<int32_t> (pitch);
    return { index, pitch - static_cast<float> (index) };
}

/** The phase step per sub-sample; perSubSample is 1 / oversampling, which is exact
    for the factors 1, 2 and 4, so the product equals the quotient. */
float incrementFor (const float* pitchIncrements, Pitch pitch, float perSubSample) noexcept
{
    const auto fineIndex = static_cast<int> (pitch.fraction * 128.0f);
    return pitchIncrements[pitch.index] * fineTune[static_cast<size_t> (fineIndex)] * perSubSample;
}

/** Each oscillator that syncs restarts where its source wrapped. Sources never
    sync themselves, so their flags of this sub-sample are final. */
void applyHardSync (DspState& dsp) noexcept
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
}

const float* fineTuneTable() noexcept
{
    return fineTune.data();
}

void initOscillators (DspState& dsp) noexcept
{
    for (int k = 0; k < 4; ++k)
    {
        dsp.oscSemi[k] = 0.0f;
        dsp.oscTune[k] = 0.0f;
        dsp.oscSawLevel[k] = 1.0f;
        dsp.oscTriLevel[k] = 0.0f;
        dsp.oscPwmLevel[k] = 0.0f;
        dsp.oscNoiseLevel[k] = 0.0f;
        dsp.oscPwmWidth[k] = 0.0f;
        dsp.oscNoiseLoFi[k] = 0.0f;
        dsp.oscAnalogDetune[k] = analogDetune[k];
        dsp.oscWaveform2[k] = 1;
        dsp.oscWaveGain[k] = 0.0f;
        dsp.oscInputLeftGain[k] = 0.0f;
        dsp.oscInputRightGain[k] = 0.0f;
        dsp.oscToBus1[k] = 0.0f;
        dsp.oscToBus2[k] = 0.0f;
        dsp.oscSync[k] = 0.0f;
        dsp.oscSawSignal[k] = 0.0f;
        dsp.oscTriSignal[k] = 0.0f;
        dsp.oscPwmSignal[k] = 0.0f;
        dsp.oscNoiseSignal[k] = 0.0f;
        dsp.oscOutput[k] = 0.0f;
        dsp.oscSawTable[k] = silentWave.data();
        dsp.oscWave2Table[k] = silentWave.data();
    }

    dsp.syncSinceWrapSource[0] = &dsp.masterSinceWrap;
    dsp.syncWrappedSource[0] = &dsp.masterWrapped;
    for (int k = 1; k < 4; ++k)
    {
        dsp.syncSinceWrapSource[k] = &dsp.oscSinceWrap[k - 1];
        dsp.syncWrappedSource[k] = &dsp.oscWrapped[k - 1];
    }

    dsp.analogAmount = 0.0f;
    for (int j = 0; j < OscillatorState::maxOversampling; ++j)
    {
        dsp.bus1[j] = 0.0f;
        dsp.bus2[j] = 0.0f;
    }
}

void resetOscillators (DspState& dsp) noexcept
{
    for (int k = 0; k < 4; ++k)
    {
        dsp.noiseHoldCounter[k] = 0.0f;
        dsp.noiseHeld[k] = 0.0f;
        dsp.oscPhase[k] = 0.0f;
        dsp.oscPhaseCompensation[k] = 0.0f;
        dsp.oscWrapped[k] = 0;
        dsp.oscSinceWrap[k] = 0.0f;
        dsp.oscSawSignal[k] = 0.0f;
        dsp.oscTriSignal[k] = 0.0f;
        dsp.oscPwmSignal[k] = 0.0f;
        dsp.oscNoiseSignal[k] = 0.0f;
        dsp.oscOutput[k] = 0.0f;
        // B keeps its value, so all four lanes run the same sequence after a reset.
        dsp.noiseStateA[k] = noiseSeed;
    }

    dsp.masterPhase = 0.0f;
    dsp.masterPhaseCompensation = 0.0f;
    dsp.masterWrapped = 0;
    dsp.masterSinceWrap = 0.0f;
}

VELT_VECTOR_KERNEL
void stepOscillatorPitches (DspState& dsp, const float* pitchIncrements, int oversampling) noexcept
{
    const float perSubSample = 1.0f / static_cast<float> (oversampling);
    dsp.masterPitch = clampScalar (dsp.pitchSum, 0.0f, maxPitch);
    const auto master = splitPitch (dsp.masterPitch);
    dsp.masterNoteIndex = master.index;
    dsp.masterIncrement = incrementFor (pitchIncrements, master, perSubSample);

    const float* const* rows = dsp.wavePointerTable;

    using Float4 = simd::VectorLanes::Float4;
    const auto p = Float4::fill (dsp.pitchSum) + Float4::load (dsp.oscSemi) + Float4::load (dsp.oscTune)
                 + Float4::fill (dsp.modMasterPitch) + Float4::load (dsp.modOscPitch)
                 + Float4::fill (dsp.analogAmount) * Float4::load (dsp.oscAnalogDetune);
    const auto pitch = simd::clamp (p, Float4::fill (0.0f), Float4::fill (maxPitch));
    const auto index = toInt (pitch);
    const auto fraction = pitch - toFloat (index);
    pitch.store (dsp.oscPitch);
    index.store (dsp.oscNoteIndex);
    fraction.store (dsp.oscNoteFraction);

    alignas (16) int32_t fine[4];
    toInt (fraction * Float4::fill (128.0f)).store (fine);
    const auto steps = Float4::make (pitchIncrements[dsp.oscNoteIndex[0]], pitchIncrements[dsp.oscNoteIndex[1]],
                                     pitchIncrements[dsp.oscNoteIndex[2]], pitchIncrements[dsp.oscNoteIndex[3]]);
    const auto fineSteps = Float4::make (fineTune[static_cast<size_t> (fine[0])], fineTune[static_cast<size_t> (fine[1])],
                                         fineTune[static_cast<size_t> (fine[2])], fineTune[static_cast<size_t> (fine[3])]);
    (steps * fineSteps * Float4::fill (perSubSample)).store (dsp.oscIncrement);

    for (int k = 0; k < 4; ++k)
    {
        const int32_t note = dsp.oscNoteIndex[k];
        dsp.oscSawTable[k] = rows != nullptr ? rows[note] : silentWave.data();
        dsp.oscWave2Table[k] = rows != nullptr ? rows[dsp.oscWaveform2[k] * waveNotes + note] : silentWave.data();
    }
}

namespace
{
/** Interpolated reads of four tables, one per lane: the two points of every lane
    are gathered (next is index + 1, wrapped), then all four are interpolated at once.
    Kept out of line: inlined into the read pass it costs more, in register copies,
    than the calls. */
template <typename Float4>
VELT_VECTOR_KERNEL [[gnu::noinline]] Float4 readAllLanes (const float* const* tables, const int32_t* index, const int32_t* next, Float4 fraction) noexcept
{
    const auto a = Float4::make (tables[0][index[0]], tables[1][index[1]], tables[2][index[2]], tables[3][index[3]]);
    const auto b = Float4::make (tables[0][next[0]], tables[1][next[1]], tables[2][next[2]], tables[3][next[3]]);
    return a + (b - a) * fraction;
}

template <typename Lanes, int subSamples>
[[gnu::always_inline]] inline void runOscillatorSubSamples (DspState& dsp, float inputLeft, float inputRight) noexcept
{
    using Float4 = typename Lanes::Float4;
    using Int4 = typename Lanes::Int4;

    const auto zero = Float4::fill (0.0f);
    const auto one = Float4::fill (1.0f);
    const auto tableScale = Float4::fill (static_cast<float> (waveTableSize));
    const auto tableMask = Int4::fill (waveMask);
    const auto oneStep = Int4::fill (1);

    // Everything but the phases and the noise is constant over the output sample.
    const auto fm = Float4::load (dsp.modOscFm);
    const auto phaseOffset = Float4::fill (10.0f);
    const auto width = simd::clamp (Float4::load (dsp.oscPwmWidth) + Float4::fill (dsp.modMasterPwmWidth)
                                        + Float4::load (dsp.modOscPwmPhase),
                                    zero, one);
    const auto loFi = simd::clamp (Float4::load (dsp.oscNoiseLoFi) + Float4::load (dsp.modOscNoiseLoFi), zero, one);
    const auto holdStep = one / (one + Float4::fill (loFiHoldRange) * loFi);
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

    // Only the last sub-sample's signals are read as modulation sources, so
    // before it a table is read only when some lane makes it heard: a table whose
    // level is 0, or a lane on neither bus, adds exactly nothing to the buses, so
    // the other lanes can read theirs along with it.
    const auto onBus = isNonZero (Float4::load (dsp.oscToBus1)) | isNonZero (Float4::load (dsp.oscToBus2));
    const auto pulseHeard = onBus & isNonZero (pwmLevel);
    const bool sawsHeard = anyLane ((onBus & isNonZero (sawLevel)) | pulseHeard);
    const bool shiftedHeard = anyLane (pulseHeard);
    const bool wavesHeard = anyLane (onBus & isNonZero (triLevel * waveGain));

    const float* saws[4] = { dsp.oscSawTable[0], dsp.oscSawTable[1], dsp.oscSawTable[2], dsp.oscSawTable[3] };
    const float* waves[4] = { dsp.oscWave2Table[0], dsp.oscWave2Table[1], dsp.oscWave2Table[2], dsp.oscWave2Table[3] };

    auto phase = Float4::load (dsp.oscPhase);
    auto compensation = Float4::load (dsp.oscPhaseCompensation);
    auto wrapped = Int4::load (dsp.oscWrapped);
    auto sinceWrap = Float4::load (dsp.oscSinceWrap);
    auto noiseA = Int4::load (reinterpret_cast<const int32_t*> (dsp.noiseStateA));
    auto noiseB = Int4::load (reinterpret_cast<const int32_t*> (dsp.noiseStateB));
    auto holdCounter = Float4::load (dsp.noiseHoldCounter);
    auto held = Float4::load (dsp.noiseHeld);
    auto saw = zero, tri = zero, pwm = zero, output = zero;

    float masterPhase = dsp.masterPhase;
    float masterCompensation = dsp.masterPhaseCompensation;
    const float masterIncrement = dsp.masterIncrement;

    // Three passes over the sub-samples, each small enough to keep its values in
    // registers: the phases with their read positions, the table reads, the mix.
    alignas (16) int32_t at[subSamples][4], after[subSamples][4];
    alignas (16) int32_t shiftedAt[subSamples][4], shiftedAfter[subSamples][4];
    Float4 fractions[subSamples], shiftedFractions[subSamples];

    for (int j = 0; j < subSamples; ++j)
    {
        const bool last = j == subSamples - 1;

        // Frequency modulation moves the read phase in cycles; floor keeps it in
        // 0..1 also for modulation below -10 cycles.
        const auto x = phase + fm + phaseOffset;
        const auto readPhase = x - floor (x);
        // Phase and width both lie in 0..1, so the shifted phase wraps at most once.
        const auto shifted = readPhase + width;
        const auto shiftedPhase = shifted - select (shifted >= one, one, zero);

        const auto position = readPhase * tableScale;
        const auto index = toInt (position);
        const auto shiftedPosition = shiftedPhase * tableScale;
        const auto shiftedIndex = toInt (shiftedPosition);

        (index & tableMask).store (at[j]);
        ((index + oneStep) & tableMask).store (after[j]);
        (shiftedIndex & tableMask).store (shiftedAt[j]);
        ((shiftedIndex + oneStep) & tableMask).store (shiftedAfter[j]);
        fractions[j] = position - toFloat (index);
        shiftedFractions[j] = shiftedPosition - toFloat (shiftedIndex);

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
    for (int j = 0; j < subSamples; ++j)
    {
        const bool last = j == subSamples - 1;
        sawValues[j] = last || sawsHeard ? readAllLanes (saws, at[j], after[j], fractions[j]) : zero;
        shiftedSawValues[j] = last || shiftedHeard ? readAllLanes (saws, shiftedAt[j], shiftedAfter[j], shiftedFractions[j]) : zero;
        waveValues[j] = last || wavesHeard ? readAllLanes (waves, at[j], after[j], fractions[j]) : zero;
    }

    for (int j = 0; j < subSamples; ++j)
    {
        saw = sawValues[j];
        pwm = saw - shiftedSawValues[j];

        noiseA = noiseA ^ noiseB;
        noiseB = noiseB + noiseA;
        const auto noise = toFloat (noiseB, noiseScale);
        holdCounter = holdCounter + holdStep;
        const auto due = holdCounter >= one;
        held = select (due, noise, held);
        holdCounter = holdCounter - select (due, one, zero);

        tri = waveValues[j] * waveGain + leftInput + rightInput;
        output = saw * sawLevel + tri * triLevel + pwm * pwmLevel + held * noiseLevel;

        dsp.bus1[j] = sum (output * toBus1);
        dsp.bus2[j] = sum (output * toBus2);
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
    held.store (dsp.noiseHeld);
    saw.store (dsp.oscSawSignal);
    tri.store (dsp.oscTriSignal);
    pwm.store (dsp.oscPwmSignal);
    held.store (dsp.oscNoiseSignal);
    output.store (dsp.oscOutput);
}
}

template <typename Lanes>
VELT_VECTOR_KERNEL
void runOscillatorLanes (DspState& dsp, float inputLeft, float inputRight, int oversampling) noexcept
{
    if (oversampling == 4)
        runOscillatorSubSamples<Lanes, 4> (dsp, inputLeft, inputRight);
    else if (oversampling == 2)
        runOscillatorSubSamples<Lanes, 2> (dsp, inputLeft, inputRight);
    else
        runOscillatorSubSamples<Lanes, 1> (dsp, inputLeft, inputRight);
}

template void runOscillatorLanes<simd::ScalarLanes> (DspState&, float, float, int) noexcept;
template void runOscillatorLanes<simd::VectorLanes> (DspState&, float, float, int) noexcept;
}

//==============================================================================
void VeltCore::initOscillators() noexcept
{
    velt::voice::initOscillators (dsp);
}

void VeltCore::resetOscillators() noexcept
{
    velt::voice::resetOscillators (dsp);
}

void VeltCore::stepOscillatorPitches() noexcept
{
    // The loader may finish after prepare and reset; the oscillators stay silent until then.
    dsp.wavePointerTable = hasWaveTables() ? getWaveTables().getPointerTable() : nullptr;
    velt::voice::stepOscillatorPitches (dsp, pitchIncrements, oversampling);
}

void VeltCore::runOscillators (float inputLeft, float inputRight) noexcept
{
    // A non-finite input would reach every oscillator, even at zero gain (0 × inf).
    const float left = std::isfinite (inputLeft) ? inputLeft : 0.0f;
    const float right = std::isfinite (inputRight) ? inputRight : 0.0f;
    velt::voice::runOscillatorLanes<velt::simd::VectorLanes> (dsp, left, right, oversampling);
}
