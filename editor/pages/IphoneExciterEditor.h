#pragma once

#include "editor/pages/IphoneSectionPage.h"

/** The EXCITER / ENHANCER page's controls in creation order: the two titles, the FREQ,
    exciter MIX, DELAY L, DELAY R and enhancer MIX knobs, then their five captions. */
PageLayout exciterPageLayout();

/** The exciter and enhancer of the core: no effect of the chain, so no BYPASS and no part in
    the global effect bypass. Its two titles keep their place when the page is resized. */
class IphoneExciterEditor : public IphoneSectionPage
{
public:
    IphoneExciterEditor (VeltAudioProcessor& processor, FlickListener* flickListener);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneExciterEditor)
};
