#pragma once

#include "editor/pages/IphoneSectionPage.h"

/** AMP's controls in creation order: the AMP 1 title, the AMP 1 level, AMP 1 breath, AMP 2
    level and AMP 2 breath knobs, the AMP 1 LEVEL caption, the AMP 2 title, the AMP 2 LEVEL
    caption and the two breath source boxes, each in the caption row over its breath knob. */
PageLayout ampPageLayout();

/** Envelope n's controls (n from 0 to 3) in creation order: the attack knob, the title, the
    decay, sustain and release knobs, the RETRIGGER toggle and the four captions. */
PageLayout egPageLayout (int n);

/** Both amplifiers: level, breath amount and the breath sub-modulation source of each. */
class IphoneAmpEditor : public IphoneSectionPage
{
public:
    IphoneAmpEditor (VeltAudioProcessor& processor, FlickListener* flickListener);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneAmpEditor)
};

/** One envelope generator: attack, decay, sustain, release and the retrigger switch. */
class IphoneEgEditor : public IphoneSectionPage
{
public:
    IphoneEgEditor (VeltAudioProcessor& processor, FlickListener* flickListener, int envelopeIndex);

private:
    const int envelope;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneEgEditor)
};
