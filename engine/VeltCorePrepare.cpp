#include "engine/VeltCore.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;

// A corner at or above the Nyquist frequency of the rate its filter runs at makes the
// bilinear-transform designs unstable (at 10 kHz and below the 20 kHz decimator and the
// 5 kHz high shelf run off to inf or NaN), so every corner stays below 0.45 of that rate.
// At the usual rates this changes nothing.
double cornerBelowNyquist (double corner, double rate)
{
    return std::min (corner, 0.45 * rate);
}

int32_t oversamplingFor (double rate)
{
    if (rate < 50000.0)
        return 4;

    return rate < 100000.0 ? 2 : 1;
}
}

void VeltCore::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    oversampling = oversamplingFor (newSampleRate);

    fillPitchTable();
    fillFilterTables();
    fillCurveTables();
    prepareOutputStage();

    applyAllParameters();

    dsp.releaseTailSamples = 1 - (int32_t) (-0.2 * sampleRate);
    sustainSwitchValue.store (127, std::memory_order_relaxed);
    dsp.glideSwitch = 1;
    prepareVibratoFilter();

    reset();
}

void VeltCore::fillPitchTable()
{
    for (int n = 0; n < pitchTableSize; ++n)
        pitchIncrements[n] = (float) (440.0 * std::pow (2.0, (n - 69) / 12.0) / sampleRate);
}

void VeltCore::fillFilterTables()
{
    const auto fs = sampleRate;

    for (int i = 0; i < filterTableSize - 1; ++i)
    {
        const auto f = 440.0 * std::pow (2.0, (i - 93) / 12.0);
        const auto g0 = std::min (2.0 * std::min (f, fs / 2.0 - 1.0) / (oversampling * fs), 1.0);

        filterCutoffTable[i] = (float) g0;
        filterStageTable[i] = (float) (1.0 - std::exp (g0 * (-3.1378226784998025 + 2.0388935976668536 * g0
                                                             - 1.5566591545661517 * g0 * g0
                                                             - 5.884203120899018 * g0 * g0 * g0)));
        filterFeedbackTable[i] = (float) (0.9968000054359436 - 3.9363999366760254 * g0 * g0 + 1.84089994430542 * g0);
    }

    // The last entry repeats the one before, so interpolation at the top index stays inside.
    const auto last = filterTableSize - 1;
    filterCutoffTable[last] = filterCutoffTable[last - 1];
    filterStageTable[last] = filterStageTable[last - 1];
    filterFeedbackTable[last] = filterFeedbackTable[last - 1];
}

void VeltCore::fillCurveTables()
{
    const auto fs = sampleRate;
    const auto attackTop = 2.551016901713846;
    const auto attackSpan = attackTop + std::log10 (10.1953287982);

    for (int t = 0; t < curveTableSize; ++t)
    {
        attackCurve[t] = (float) (std::pow (10.0, attackTop - (t / 101.0) * attackSpan) / fs);
        decayReleaseCurve[t] = (float) (std::pow (10.0, 2.0556068658995925 - 0.029125878566535722 * t) / fs);
    }

    for (int x = 0; x < curveTableSize - 1; ++x)
        lfoRateCurve[x] = (float) (0.01 * x * x / fs);

    lfoRateCurve[curveTableSize - 1] = lfoRateCurve[curveTableSize - 2];

    glideCurve[0] = 1.0f;

    for (int i = 1; i < curveTableSize; ++i)
        glideCurve[i] = (float) (6666.666666666666 / ((double) i * i * fs));
}

void VeltCore::prepareOutputStage()
{
    const auto fs = sampleRate;

    // Equaliser corner terms for the default corners of 250 Hz and 5000 Hz.
    dsp.eqLowK = std::tan (pi * cornerBelowNyquist (250.0, fs) / fs);
    dsp.eqHighK = std::tan (pi / 2.0 - pi * cornerBelowNyquist (5000.0, fs) / fs);

    dsp.dcCoefficient[0] = dsp.dcCoefficient[1] = (float) (1.0 - 16.0 / fs);

    // Decimation: second-order low-pass, Q = 1, at 20 kHz of the oversampled rate.
    const auto oversampledRate = oversampling * fs;
    const auto w = 2.0 * pi * cornerBelowNyquist (20000.0, oversampledRate) / oversampledRate;
    const auto s = std::sin (w), c = std::cos (w), n = 1.0 / (1.0 + s / 2.0);

    for (int lane = 0; lane < 2; ++lane)
    {
        dsp.decimB0[lane] = (float) ((1.0 - c) * n / 2.0);
        dsp.decimB1[lane] = (float) ((1.0 - c) * n);
        dsp.decimB2[lane] = (float) ((1.0 - c) * n / 2.0);
        dsp.decimA1[lane] = (float) (-2.0 * c * n);
        dsp.decimA2[lane] = (float) ((1.0 - s / 2.0) * n);
    }
}

void VeltCore::prepareVibratoFilter()
{
    // A first-order high-pass at 2 Hz, then a smoother with a time constant of about 9.6 ms.
    const auto t = std::tan (2.0 * pi / sampleRate);
    const auto a1 = (1.0 - t) / (1.0 + t);
    dsp.vibratoHpA1 = (float) a1;
    dsp.vibratoHpB0 = (float) (0.5 + 0.5 * a1);
    dsp.vibratoHpB1 = (float) (-0.5 - 0.5 * a1);
    dsp.vibratoSmoothing = std::pow (2.0f, -150.0f / (float) sampleRate);
}
