#pragma once

#include "editor/pages/IphoneSectionPage.h"

/** The controls of oscillator n's page (n from 0 to 3), in creation order: the title, the
    SEMI, TUNE, SAW, second-wave, PWM and WIDTH knobs, the SYNC, OUT 1 and OUT 2 toggles, the
    five captions and the second-wave box. Oscillator 4's pulse rows are its noise level and
    lo-fi amount, captioned NOISE and LO-FI. */
PageLayout oscPageLayout (int n);

/** The page of one of the four oscillators: sync, tuning, the levels of the saw, the second
    wave and the pulse, the pulse width and the two outputs. */
class IphoneOscEditor : public IphoneSectionPage
{
public:
    IphoneOscEditor (VeltAudioProcessor& processor, FlickListener* flickListener, int oscillatorIndex);

    /** The page, with the short bar that joins the PWM and WIDTH captions. */
    void paint (juce::Graphics& g) override;

private:
    const int oscillator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneOscEditor)
};
