#pragma once

#include "editor/pages/IphoneSectionPage.h"

/** PITCH/GLIDE's controls in creation order: the PITCH title, the transpose, bend and glide
    rate knobs, the MIDI CONTROL toggle, the GLIDE title, the mode box, the TRANS, BEND, RATE
    and MODE captions, the minimum knob and its caption. */
PageLayout pitchGlidePageLayout();

/** Transposition and pitch-bend range, and glide: speed, mode, minimum speed and whether MIDI
    controls it. */
class IphonePitchGlideEditor : public IphoneSectionPage
{
public:
    IphonePitchGlideEditor (VeltAudioProcessor& processor, FlickListener* flickListener);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphonePitchGlideEditor)
};
