#pragma once

#include "editor/pages/IphoneSectionPage.h"

/** The controls of filter n's page (n 0 or 1), in creation order: the title, the FREQ, RESO,
    breath and KEY TRK knobs, the type box, the breath source box (in the caption row over the
    breath knob, in place of its caption) and the FREQ, RESO, KEY TRK and TYPE captions. */
PageLayout filterPageLayout (int n);

/** FILTER 3's controls in creation order: the STAGES, FREQUENCY, RESONANCE and MIX knobs, the
    STAGES caption, the ENABLED toggle, the title and the other three captions. */
PageLayout filter3PageLayout();

/** ROUTING's controls in creation order: the title, the connection box and the picture of the
    signal path, both bound to the connection. */
PageLayout routingPageLayout();

/** The page of filter 1 or filter 2: type, cutoff, resonance, breath amount with its
    sub-modulation source, and key tracking. */
class IphoneFilterEditor : public IphoneSectionPage
{
public:
    IphoneFilterEditor (VeltAudioProcessor& processor, FlickListener* flickListener, int filterIndex);

private:
    const int filter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneFilterEditor)
};

/** The third filter: on/off, stage count, frequency, resonance and mix. The knobs stay live
    while the filter is off. */
class IphoneFilter3Editor : public IphoneSectionPage
{
public:
    IphoneFilter3Editor (VeltAudioProcessor& processor, FlickListener* flickListener);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneFilter3Editor)
};

/** How the filters connect, as a choice box and as a picture with one frame per connection.
    The picture takes its own mouse events and does nothing with them, so a drag on it neither
    edits nor turns the page; only the box changes the connection. */
class IphoneRoutingEditor : public IphoneSectionPage
{
public:
    IphoneRoutingEditor (VeltAudioProcessor& processor, FlickListener* flickListener);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneRoutingEditor)
};
