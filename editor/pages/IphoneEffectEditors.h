#pragma once

#include "editor/pages/IphoneSectionPage.h"

#include <functional>

// The pages of the processor's effect chain. Each finds its effect's first host parameter by
// the effect's name and binds its BYPASS toggle to it and knob k to first + k; with first -1
// (no effect of that name) the table binds nothing and the controls edit nothing. The
// tables' creation orders are the pages' own, as odd as the reverb's.

/** The PHASER page's controls, with its effect's parameters counted from first. */
PageLayout phaserPageLayout (int first);

/** The CHORUS page's controls, with its effect's parameters counted from first. */
PageLayout chorusPageLayout (int first);

/** The page of delay n (0 or 1), titled "DELAY " and n + 1 in every language. */
PageLayout delayPageLayout (int n, int first);

/** The REVERB page's controls, with its effect's parameters counted from first. */
PageLayout reverbPageLayout (int first);

/** An effect page: built from its table once its first parameter is known, and disabled
    while the processor's global bypass of its effect is on. That bypass is the processor's
    own flag, apart from the effect's Bypass parameter that the BYPASS toggle edits: it turns
    the BYPASS toggle and the knobs off and on, and touches neither their values nor the
    labels. */
class IphoneEffectPage : public IphoneSectionPage
{
public:
    /** The host index of the effect's Bypass, its parameter 0; -1 when the processor has no
        effect of the page's name. */
    int getFirstParameterIndex() const noexcept { return firstParameter; }

    /** The index of the page's effect among the processor's global bypass flags. */
    int getEffectIndex() const noexcept { return effect; }

    void fxBypassChanged (int effectIndex, bool bypassed) override;

protected:
    IphoneEffectPage (VeltAudioProcessor& processor, FlickListener* flickListener, const juce::String& effectName,
                      int effectIndex, const std::function<PageLayout (int first)>& layoutFor);

private:
    void setGatedControlsEnabled (bool enabled);

    const int firstParameter;
    const int effect;
    juce::Array<juce::Component*> gatedControls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneEffectPage)
};

class IphonePhaserEditor : public IphoneEffectPage
{
public:
    IphonePhaserEditor (VeltAudioProcessor& processor, FlickListener* flickListener);
};

class IphoneChorusEditor : public IphoneEffectPage
{
public:
    IphoneChorusEditor (VeltAudioProcessor& processor, FlickListener* flickListener);
};

/** The page of one of the two delays: delay index 0 edits "VELT Delay1", 1 "VELT Delay2". */
class IphoneDelayEditor : public IphoneEffectPage
{
public:
    IphoneDelayEditor (VeltAudioProcessor& processor, FlickListener* flickListener, int delayIndex);

    int getDelayIndex() const noexcept { return delay; }

private:
    const int delay;
};

class IphoneReverbEditor : public IphoneEffectPage
{
public:
    IphoneReverbEditor (VeltAudioProcessor& processor, FlickListener* flickListener);
};
