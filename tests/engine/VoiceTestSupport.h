#pragma once

#include "engine/DspState.h"
#include "engine/VoiceSteps.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace velt::test
{
/** A DSP state with the voice initialised and reset, and the tables the voice
    steps read, computed from their defining formulas at one sample rate. The
    oscillators read a sine for every waveform unless a test installs others. */
struct VoiceRig
{
    explicit VoiceRig (double rate)
        : sampleRate (rate),
          oversampling (rate < 50000.0 ? 4 : (rate < 100000.0 ? 2 : 1)),
          state (std::make_unique<DspState>()),
          dsp (*state),
          sine (voice::waveTableSize),
          pointers (static_cast<size_t> (voice::waveRows * voice::waveNotes))
    {
        for (int n = 0; n < 192; ++n)
            pitchIncrements.push_back (static_cast<float> (440.0 * std::pow (2.0, (n - 69) / 12.0) / sampleRate));

        for (int i = 0; i <= 173; ++i)
        {
            const double frequency = 440.0 * std::pow (2.0, (std::min (i, 172) - 93) / 12.0);
            const double g0 = std::min (2.0 * std::min (frequency, sampleRate / 2.0 - 1.0) / (oversampling * sampleRate), 1.0);
            cutoff.push_back (static_cast<float> (g0));
            stage.push_back (static_cast<float> (
                1.0 - std::exp (g0 * (-3.1378226784998025 + 2.0388935976668536 * g0 - 1.5566591545661517 * g0 * g0
                                      - 5.884203120899018 * g0 * g0 * g0))));
            feedback.push_back (static_cast<float> (0.9968000054359436 - 3.9363999366760254 * g0 * g0 + 1.84089994430542 * g0));
        }

        for (int i = 0; i < voice::waveTableSize; ++i)
            sine[static_cast<size_t> (i)] = static_cast<float> (std::sin (2.0 * M_PI * i / voice::waveTableSize));
        for (auto& pointer : pointers)
            pointer = sine.data();

        voice::initOscillators (dsp);
        voice::initFilters (dsp);
        voice::initOutputStage (dsp);
        voice::resetOscillators (dsp);
        voice::resetFilters (dsp);
        voice::resetOutputStage (dsp);
        dsp.wavePointerTable = pointers.data();

        exciterLine.assign (2 * dsp.exciterLength, 0.0f);
        enhancerLine.assign (dsp.enhancerLength, 0.0f);
        for (int c = 0; c < 2; ++c)
            dsp.dcCoefficient[c] = static_cast<float> (1.0 - 16.0 / sampleRate);
        setDecimationCoefficients();
    }

    /** Points every note of a waveform row at table. */
    void setRow (int row, const std::vector<float>& table)
    {
        for (int n = 0; n < voice::waveNotes; ++n)
            pointers[static_cast<size_t> (row * voice::waveNotes + n)] = table.data();
    }

    void setDecimationCoefficients()
    {
        const double w = 125663.70614 / (oversampling * sampleRate);
        const double s = std::sin (w), c = std::cos (w), n = 1.0 / (1.0 + s / 2.0);
        for (int lane = 0; lane < 2; ++lane)
        {
            dsp.decimB0[lane] = dsp.decimB2[lane] = static_cast<float> ((1.0 - c) * n / 2.0);
            dsp.decimB1[lane] = static_cast<float> ((1.0 - c) * n);
            dsp.decimA1[lane] = static_cast<float> (-2.0 * c * n);
            dsp.decimA2[lane] = static_cast<float> ((1.0 - s / 2.0) * n);
        }
    }

    /** One output sample of the oscillators. */
    void stepOscillators (float inputLeft = 0.0f, float inputRight = 0.0f)
    {
        voice::stepOscillatorPitches (dsp, pitchIncrements.data(), oversampling);
        voice::runOscillatorLanes<simd::VectorLanes> (dsp, inputLeft, inputRight, oversampling);
    }

    voice::FilterTables filterTables() const { return { cutoff.data(), stage.data(), feedback.data() }; }
    voice::DelayLines delayLines() { return { exciterLine.data(), enhancerLine.data() }; }

    double sampleRate;
    int oversampling;
    std::unique_ptr<DspState> state;
    DspState& dsp;
    std::vector<float> pitchIncrements, cutoff, stage, feedback;
    std::vector<float> sine;
    std::vector<const float*> pointers;
    std::vector<float> exciterLine, enhancerLine;
};

/** A band-limited sawtooth rising from 0 at phase 0, as the saw tables are. */
inline std::vector<float> makeSaw (int harmonics)
{
    std::vector<float> table (static_cast<size_t> (voice::waveTableSize));
    for (int i = 0; i < voice::waveTableSize; ++i)
    {
        double value = 0.0;
        for (int h = 1; h <= harmonics; ++h)
            value += (h % 2 == 1 ? 1.0 : -1.0) * std::sin (2.0 * M_PI * h * i / voice::waveTableSize) / h;
        table[static_cast<size_t> (i)] = static_cast<float> (value * 0.55);
    }
    return table;
}

/** Frequency of a signal from its rising zero crossings, linearly interpolated. */
inline double frequencyFromCrossings (const std::vector<float>& signal, double rate)
{
    double first = -1.0, last = -1.0;
    int count = 0;
    for (size_t i = 1; i < signal.size(); ++i)
    {
        if (signal[i - 1] < 0.0f && signal[i] >= 0.0f)
        {
            const double t = static_cast<double> (i - 1) + signal[i - 1] / (static_cast<double> (signal[i - 1]) - signal[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++count;
        }
    }
    return count < 2 ? 0.0 : (count - 1) * rate / (last - first);
}

inline double cents (double measured, double expected)
{
    return 1200.0 * std::log2 (measured / expected);
}
}
