#pragma once

#include "effects/OrvofxCore.h"

#include <array>
#include <memory>

/** The five effects in chain order (phaser, chorus, delay 1, delay 2, reverb), each with
    its global bypass switch, run in place on the block that the core rendered.

    A set switch forces its effect dry through the effect's own crossfade from the next
    block on; the effect's stored Bypass value, which programs save, is left alone.
*/
class EffectChain
{
public:
    enum Slot : int { phaser, chorus, delay1, delay2, reverb, numEffects };

    /** Builds the effects with their defaults; the delays are named "VELT Delay1" and "VELT Delay2". */
    EffectChain();
    ~EffectChain();

    EffectChain (const EffectChain&) = delete;
    EffectChain& operator= (const EffectChain&) = delete;

    OrvofxCore& getEffect (int slot) noexcept               { return *effects[(size_t) slot]; }
    const OrvofxCore& getEffect (int slot) const noexcept   { return *effects[(size_t) slot]; }

    /** The global bypass switch of one effect. Any thread. */
    void setBypassed (int slot, bool shouldBeBypassed) noexcept  { getEffect (slot).setForcedBypass (shouldBeBypassed); }
    bool isBypassed (int slot) const noexcept                    { return getEffect (slot).isForcedBypass(); }

    /** Prepares and resets every effect in chain order. Only while audio is stopped. */
    void prepare (double sampleRate);

    /** Runs the effects in chain order on the pair, in place, with denormals flushed. Audio thread. */
    void process (float* left, float* right, int numSamples) noexcept;

private:
    std::array<std::unique_ptr<OrvofxCore>, numEffects> effects;
};
