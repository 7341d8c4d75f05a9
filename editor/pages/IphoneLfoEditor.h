#pragma once

#include "editor/pages/IphoneSectionPage.h"

/** The LFO page's controls in creation order; the rows of IphoneLfoEditor::Row. */
PageLayout lfoPageLayout();

/** Both LFOs side by side: waveform, rate, key sync ("NOTE"), tempo sync ("BPM") and an
    activity LED each. While an LFO's tempo sync is on, a beat knob (the division by name)
    stands in its rate knob's place; both stay bound, so the hidden one keeps following its
    parameter. The sync layout is applied again at the first 20 ms tick after any bound
    parameter changed, and each tick lights the LEDs with the mean output of what the core
    rendered since the last one. */
class IphoneLfoEditor : public IphoneSectionPage
{
public:
    enum Row
    {
        lfo1Title,
        lfo1RateKnob,
        lfo2RateKnob,
        lfo1KeySyncToggle,
        lfo1BpmSyncToggle,
        lfo2KeySyncToggle,
        lfo2BpmSyncToggle,
        lfo2Title,
        lfo1WaveBox,
        lfo2WaveBox,
        lfo1WaveCaption,
        lfo1RateCaption,
        lfo1SyncCaption,
        lfo2WaveCaption,
        lfo2RateCaption,
        lfo2SyncCaption,
        lfo1Led,
        lfo2Led,
        lfo1BeatKnob,
        lfo2BeatKnob,
        numRows
    };

    IphoneLfoEditor (VeltAudioProcessor& processor, FlickListener* flickListener);

    void timerCallback() override;

private:
    void applySyncLayout();
    bool isTempoSynced (int lfo) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneLfoEditor)
};
