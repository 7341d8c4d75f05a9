#pragma once

#include "editor/pages/IphoneSectionPage.h"

/** The MASTER page's controls in creation order: the MASTER heading, the EQ low, EQ high,
    tune and volume knobs and their captions, the breath response knob and caption, the
    BREATH heading, the analog knob and caption. Left to right the knobs read breath
    response, analog, EQ low, EQ high, tune, volume. */
PageLayout masterPageLayout();

/** The six global knobs of the compact layout: breath response under BREATH, then analog,
    EQ low, EQ high, tune and volume under MASTER. */
class IphoneMasterEditor : public IphoneSectionPage
{
public:
    IphoneMasterEditor (VeltAudioProcessor& processor, FlickListener* flickListener);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneMasterEditor)
};
