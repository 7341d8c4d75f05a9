#include "effects/EffectChain.h"

#include "effects/VeltChorus.h"
#include "effects/VeltDelay.h"
#include "effects/VeltPhaser.h"
#include "effects/VeltReverb.h"

#include <juce_audio_basics/juce_audio_basics.h>

EffectChain::EffectChain()
{
    effects[phaser] = std::make_unique<VeltPhaser>();
    effects[chorus] = std::make_unique<VeltChorus>();
    effects[delay1] = std::make_unique<VeltDelay>();
    effects[delay2] = std::make_unique<VeltDelay>();
    effects[reverb] = std::make_unique<VeltReverb>();

    // Programs match effects by name, so the two delays need distinct ones.
    effects[delay1]->setName (effects[delay1]->getName() + "1");
    effects[delay2]->setName (effects[delay2]->getName() + "2");
}

EffectChain::~EffectChain() = default;

void EffectChain::prepare (double sampleRate)
{
    for (auto& effect : effects)
    {
        effect->prepare (sampleRate);
        effect->reset();
    }
}

void EffectChain::process (float* left, float* right, int numSamples) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    for (auto& effect : effects)
        effect->process (left, right, left, right, numSamples);
}
