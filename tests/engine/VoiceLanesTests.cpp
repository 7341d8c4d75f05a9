#include "VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
using velt::test::VoiceRig;

/** Two voices driven with the same random settings, one through the vector
    lanes and one through the scalar reference. */
struct LanePair
{
    explicit LanePair (double rate) : vector (rate), scalar (rate)
    {
        saw = velt::test::makeSaw (60);
        vector.setRow (0, saw);
        scalar.setRow (0, saw);
    }

    template <typename Setter>
    void set (Setter&& setter)
    {
        setter (vector.dsp);
        setter (scalar.dsp);
    }

    void step (float inputLeft, float inputRight)
    {
        for (auto* rig : { &vector, &scalar })
        {
            velt::voice::stepOscillatorPitches (rig->dsp, rig->pitchIncrements.data(), rig->oversampling);
            velt::voice::setUpFilters (rig->dsp, rig->filterTables());
        }
        velt::voice::runOscillatorLanes<velt::simd::VectorLanes> (vector.dsp, inputLeft, inputRight, vector.oversampling);
        velt::voice::runOscillatorLanes<velt::simd::ScalarLanes> (scalar.dsp, inputLeft, inputRight, scalar.oversampling);
        velt::voice::runFilterLanes<velt::simd::VectorLanes> (vector.dsp, vector.oversampling);
        velt::voice::runFilterLanes<velt::simd::ScalarLanes> (scalar.dsp, scalar.oversampling);
        velt::voice::decimateLanes<velt::simd::VectorLanes> (vector.dsp, vector.oversampling);
        velt::voice::decimateLanes<velt::simd::ScalarLanes> (scalar.dsp, scalar.oversampling);
    }

    VoiceRig vector, scalar;
    std::vector<float> saw;
};

void expectClose (const float* a, const float* b, int count, const char* what, int sample)
{
    for (int i = 0; i < count; ++i)
        ASSERT_NEAR (a[i], b[i], 1.0e-5f) << what << "[" << i << "] at sample " << sample;
}

TEST (VoiceLanes, VectorLanesMatchTheScalarReference)
{
    for (const double rate : { 44100.0, 96000.0, 192000.0 })
    {
        LanePair pair (rate);
        std::mt19937 random (static_cast<unsigned> (rate));
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        std::uniform_real_distribution<float> bipolar (-1.0f, 1.0f);

        pair.set ([] (DspState& dsp)
                  {
                      dsp.filterTwoInput = dsp.busTwoDelayed;
                      dsp.path2Source = dsp.filterTwoOut;
                      dsp.filterConnectionGain1 = 1.0f;
                      dsp.filterConnectionGain2 = 1.0f;
                      dsp.breath = 0.8f;
                  });

        for (int sample = 0; sample < 6000; ++sample)
        {
            // New settings every 500 samples: all waveforms, sync, wide FM, resonance.
            if (sample % 500 == 0)
            {
                float values[64];
                for (auto& value : values)
                    value = unit (random);
                const float fmDepth = bipolar (random) * 30.0f;
                pair.set ([&] (DspState& dsp)
                          {
                              dsp.pitchSum = 30.0f + values[0] * 80.0f;
                              for (int k = 0; k < 4; ++k)
                              {
                                  dsp.oscSemi[k] = std::floor (values[1 + k] * 24.0f) - 12.0f;
                                  dsp.oscSawLevel[k] = values[5 + k];
                                  dsp.oscTriLevel[k] = values[9 + k];
                                  dsp.oscPwmLevel[k] = values[13 + k];
                                  dsp.oscPwmWidth[k] = values[17 + k];
                                  dsp.oscWaveGain[k] = 1.0f;
                                  dsp.oscInputLeftGain[k] = values[21 + k];
                                  dsp.oscToBus1[k] = values[25 + k] > 0.3f ? 1.0f : 0.0f;
                                  dsp.oscToBus2[k] = values[29 + k] > 0.5f ? 1.0f : 0.0f;
                                  dsp.oscSync[k] = k > 0 && values[33 + k] > 0.6f ? 1.0f : 0.0f;
                                  dsp.modOscFm[k] = fmDepth * values[37 + k];
                              }
                              dsp.oscNoiseLevel[3] = values[41];
                              dsp.oscNoiseLoFi[3] = values[42];
                              for (int f = 0; f < 2; ++f)
                              {
                                  dsp.filterFrequency[f] = 20.0f + values[43 + f] * 120.0f;
                                  dsp.filterResonance[f] = values[45 + f];
                              }
                          });
            }

            const float input = bipolar (random);
            pair.step (input, -input);

            const auto& v = pair.vector.dsp;
            const auto& s = pair.scalar.dsp;
            expectClose (v.bus1, s.bus1, pair.vector.oversampling, "bus1", sample);
            expectClose (v.bus2, s.bus2, pair.vector.oversampling, "bus2", sample);
            expectClose (v.oscOutput, s.oscOutput, 4, "oscOutput", sample);
            expectClose (v.oscPhase, s.oscPhase, 4, "oscPhase", sample);
            expectClose (v.oscNoiseSignal, s.oscNoiseSignal, 4, "oscNoiseSignal", sample);
            expectClose (v.path1, s.path1, pair.vector.oversampling, "path1", sample);
            expectClose (v.path2, s.path2, pair.vector.oversampling, "path2", sample);
            expectClose (v.decimated, s.decimated, 2, "decimated", sample);
        }
    }
}
}
