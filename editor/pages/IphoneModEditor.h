#pragma once

#include "editor/pages/IphoneSectionPage.h"

/** The controls of the page of modulation slots k + 1 and k + 2 (k 0, 2, 4 or 6), in creation
    order: the left and right titles, the left and right depth knobs, then per half its first
    source, second source and destination boxes. */
PageLayout modPageLayout (int k);

/** Two neighbouring slots of the modulation matrix, one per half: two sources, a destination
    and a depth each. */
class IphoneModEditor : public IphoneSectionPage
{
public:
    IphoneModEditor (VeltAudioProcessor& processor, FlickListener* flickListener, int firstSlotIndex);

private:
    const int firstSlot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneModEditor)
};
