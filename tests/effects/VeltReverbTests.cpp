#include "effects/VeltReverb.h"
#include "tests/effects/EffectTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using velt::test::Stereo;
using velt::test::testRate;

const size_t settle = (size_t) (0.1 * testRate);

Stereo renderAfterSettling (float wetDry, const Stereo& input)
{
    VeltReverb reverb;
    reverb.setParameter (VeltReverb::wetDry, 0, wetDry);
    reverb.prepare (testRate);
    velt::test::render (reverb, Stereo (settle));
    return velt::test::render (reverb, input);
}

TEST (VeltReverb, DefaultsAskTheReverbForNoDryPart)
{
    VeltReverb reverb;
    reverb.prepare (testRate);
    velt::test::render (reverb, Stereo (1));

    const auto& p = reverb.getAppliedParameters();
    EXPECT_FLOAT_EQ (p.roomSize, 0.3f);
    EXPECT_FLOAT_EQ (p.damping, 1.0f);
    EXPECT_FLOAT_EQ (p.width, 0.5f);
    EXPECT_FLOAT_EQ (p.wetLevel, 1.0f);
    EXPECT_FLOAT_EQ (p.dryLevel, 0.0f);
    EXPECT_EQ (p.freezeMode, 0.0f);
}

// juce::Reverb doubles its dry part and triples its wet part; the levels below are the
// record's, the output shows them with that scaling. Its comb filters are silent for the
// first 1116 samples after an impulse, so the impulse's own sample is pure dry.
TEST (VeltReverb, FollowsTheWetDryLawWithTheReverbsOwnScaling)
{
    Stereo impulse (4000);
    impulse.left[0] = impulse.right[0] = 0.25f;
    const auto fullyWet = renderAfterSettling (10.0f, impulse);

    const struct { float w, wet, dry; } cases[] = {
        { 0.0f, 0.0f, 1.0f }, { 4.9f, 0.735f, 0.755f }, { 5.0f, 0.75f, 0.75f }, { 7.5f, 0.875f, 0.375f }, { 10.0f, 1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        float wet = 0, dry = 0;
        VeltReverb::wetDryLevels (c.w, wet, dry);
        EXPECT_NEAR (wet, c.wet, 1.0e-6f) << c.w;
        EXPECT_NEAR (dry, c.dry, 1.0e-6f) << c.w;

        const auto out = renderAfterSettling (c.w, impulse);
        EXPECT_NEAR (out.left[0], 2.0f * c.dry * 0.25f, 1.0e-5f) << "WetDry " << c.w;

        const auto tail = velt::test::rms (out.left, 1500, 4000) / velt::test::rms (fullyWet.left, 1500, 4000);
        EXPECT_NEAR (tail, c.wet, 1.0e-4) << "WetDry " << c.w;
    }

    // Dry only comes out 6 dB above the input.
    const auto dryOnly = renderAfterSettling (0.0f, velt::test::makeNoise (2000, 0.25f, 7));
    const auto noise = velt::test::makeNoise (2000, 0.25f, 7);
    EXPECT_NEAR (20.0 * std::log10 (velt::test::rms (dryOnly.left, 0, 2000) / velt::test::rms (noise.left, 0, 2000)), 6.02, 0.01);
}

// A 1000-sample block runs as chunks of 256, 256, 256 and 232: the same as four calls of
// those sizes, and a change applied during a chunk reaches the reverb with the next one.
TEST (VeltReverb, CutsBlocksIntoChunksOf256)
{
    const auto input = velt::test::makeNoise (1000, 0.1f, 11);

    VeltReverb whole;
    whole.setParameter (VeltReverb::wetDry, 0, 0.0f);
    whole.prepare (testRate);
    velt::test::render (whole, Stereo (settle));
    whole.setParameter (VeltReverb::wetDry, 300, 10.0f);
    const auto once = velt::test::render (whole, input, 1000);

    VeltReverb split;
    split.setParameter (VeltReverb::wetDry, 0, 0.0f);
    split.prepare (testRate);
    velt::test::render (split, Stereo (settle));
    Stereo pieces (1000);
    size_t start = 0;

    for (const int n : { 256, 256, 256, 232 })
    {
        if (start == 256)
            split.setParameter (VeltReverb::wetDry, 44, 10.0f);

        split.process (input.left.data() + start, input.right.data() + start, pieces.left.data() + start, pieces.right.data() + start, n);
        start += (size_t) n;
    }

    EXPECT_EQ (velt::test::maxAbsDifference (once.left, pieces.left), 0.0f);
    EXPECT_EQ (velt::test::maxAbsDifference (once.right, pieces.right), 0.0f);

    // Dry only (twice the input) until 512, where the reverb starts its own 10 ms glide to dry 0.
    for (size_t i = 0; i < 512; ++i)
        ASSERT_NEAR (once.left[i], 2.0f * input.left[i], 1.0e-6f) << i;

    EXPECT_GT (std::abs (once.left[600] - 2.0f * input.left[600]), 1.0e-4f);
}

TEST (VeltReverb, BypassFadesToTheDryInputWithinAMillisecond)
{
    const auto input = velt::test::makeNoise (settle + 1000, 0.3f, 13);

    for (const bool forced : { false, true })
    {
        VeltReverb reference, bypassed;

        reference.prepare (testRate);
        bypassed.prepare (testRate);

        Stereo out (input.size()), ref (input.size());
        reference.process (input.left.data(), input.right.data(), ref.left.data(), ref.right.data(), (int) settle);
        bypassed.process (input.left.data(), input.right.data(), out.left.data(), out.right.data(), (int) settle);

        if (forced)
            bypassed.setForcedBypass (true);
        else
            bypassed.setParameter (VeltReverb::bypass, 0, 1.0f);

        const auto rest = (int) (input.size() - settle);
        reference.process (input.left.data() + settle, input.right.data() + settle, ref.left.data() + settle, ref.right.data() + settle, rest);
        bypassed.process (input.left.data() + settle, input.right.data() + settle, out.left.data() + settle, out.right.data() + settle, rest);

        // out - x = (1 - b) (reverb - x): the remaining share of the reverb.
        const auto share = [&] (size_t i) { return (out.left[settle + i] - input.left[settle + i]) / (ref.left[settle + i] - input.left[settle + i]); };
        EXPECT_NEAR (share (0), 1.0f, 1.0e-5f);
        EXPECT_NEAR (share (19), 0.5f, 0.03f) << "halfway after 0.43 ms";
        EXPECT_LT (share (44), 0.25f) << "mostly dry after 1 ms";
        EXPECT_LT (share (150), 0.01f);
        EXPECT_LT (velt::test::maxAbsDifference (out.left, input.left, settle + 500), 1.0e-6f);

        EXPECT_EQ (bypassed.getParameter (VeltReverb::bypass), forced ? 0.0f : 1.0f);
    }
}

TEST (VeltReverb, LargestSizeDecays)
{
    VeltReverb reverb;
    reverb.setParameter (VeltReverb::size, 0, 1000.0f);   // clamped to 10: the reverb's longest room
    reverb.setParameter (VeltReverb::highDamp, 0, 0.0f);
    reverb.prepare (testRate);

    Stereo input ((size_t) (6 * testRate));
    input.left[settle] = 1.0f;
    const auto out = velt::test::render (reverb, input);
    const auto early = velt::test::rms (out.left, settle, settle + 44100);
    const auto late = velt::test::rms (out.left, input.size() - 44100, input.size());
    EXPECT_GT (early, 0.001);
    EXPECT_LT (late, early * 0.1);
}
}
