#include "editor/pages/IphoneLfoEditor.h"

#include "editor/shell/VeltLed.h"
#include "engine/ParameterIndex.h"
#include "engine/VeltCore.h"

namespace
{
constexpr juce::uint32 ledRed = 0xFFFF0000;

// Apart from the titles, LFO 2's group is LFO 1's moved this far right.
constexpr int groupOffset = 272;
constexpr int numLfos = 2;
}

PageLayout lfoPageLayout()
{
    using namespace PageControls;
    using namespace ThumbColour;
    using ParameterIndex::LfoParam;

    const auto lfo = [] (int n, LfoParam p) { return ParameterIndex::lfo (n, p); };
    const KnobRange rate { 0.0, 10.0, 0.1 };
    const KnobRange beat { 0.0, 22.0, 1.0 };
    const auto left = juce::Justification::centredLeft;
    const auto dx = groupOffset;

    PageLayout layout { LabelStyle::plain };
    layout.add (title ("LFO 1", fixed (8, 8, 88, 24)))
          .add (knob (lfo (1, LfoParam::speed), fromCentre (-164, 80, 56, 56), rate, green))
          .add (knob (lfo (2, LfoParam::speed), fromCentre (-164 + dx, 80, 56, 56), rate, green))
          .add (toggle ("NOTE", lfo (1, LfoParam::keySync), fromCentre (-92, 80, 80, 24)))
          .add (toggle ("BPM", lfo (1, LfoParam::bpmSync), fromCentre (-92, 112, 80, 24)))
          .add (toggle ("NOTE", lfo (2, LfoParam::keySync), fromCentre (-92 + dx, 80, 80, 24)))
          .add (toggle ("BPM", lfo (2, LfoParam::bpmSync), fromCentre (-92 + dx, 112, 80, 24)))
          // Drawn in the look-and-feel's own label colour, unlike the first title.
          .add (title ("LFO 2", fromCentre (8, 8, 88, 24)).withColour (lookAndFeelColour))
          .add (choiceBox (lfo (1, LfoParam::waveform), fromCentre (-252, 96, 72, 24), left))
          .add (choiceBox (lfo (2, LfoParam::waveform), fromCentre (-252 + dx, 96, 72, 24), left));

    for (const auto offset : { 0, dx })
        layout.add (caption ("WAVE", fromCentre (-252 + offset, 48, 72, 24)))
              .add (caption ("RATE", fromCentre (-172 + offset, 48, 72, 24)))
              .add (caption ("SYNC", fromCentre (-92 + offset, 48, 72, 24)));

    layout.add (led (ledRed, fromCentre (-114, 78, 8, 8)))
          .add (led (ledRed, fromCentre (-114 + dx, 78, 8, 8)))
          .add (knob (ParameterIndex::lfoBeat (1), fromCentre (-164, 80, 56, 56), beat, green).withValueText (ValueText::bpm))
          .add (knob (ParameterIndex::lfoBeat (2), fromCentre (-164 + dx, 80, 56, 56), beat, green).withValueText (ValueText::bpm));
    return layout;
}

IphoneLfoEditor::IphoneLfoEditor (VeltAudioProcessor& processorToUse, FlickListener* flickListener)
    : IphoneSectionPage (processorToUse, flickListener)
{
    addControls (lfoPageLayout());
    applySyncLayout();
    setSize (pageWidth, pageHeight);
    initialise();
}

bool IphoneLfoEditor::isTempoSynced (int lfo) const
{
    const auto* parameter = getBoundParameter (ParameterIndex::lfo (lfo + 1, ParameterIndex::LfoParam::bpmSync));

    if (parameter == nullptr)
        return false;

    const auto& range = parameter->getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue()))) >= 0.5f;
}

void IphoneLfoEditor::applySyncLayout()
{
    const Row rateKnobs[] = { lfo1RateKnob, lfo2RateKnob };
    const Row beatKnobs[] = { lfo1BeatKnob, lfo2BeatKnob };

    for (int lfo = 0; lfo < numLfos; ++lfo)
    {
        const auto synced = isTempoSynced (lfo);
        getControl (beatKnobs[lfo])->setVisible (synced);
        getControl (rateKnobs[lfo])->setVisible (! synced);
    }
}

void IphoneLfoEditor::timerCallback()
{
    IphoneSectionPage::timerCallback();

    const Row leds[] = { lfo1Led, lfo2Led };
    auto& core = processor.getCore();

    for (int lfo = 0; lfo < numLfos; ++lfo)
        if (auto* light = getControlAs<VeltLed> (leds[lfo]))
            light->setValue (core.takeLfoActivity (lfo));

    if (takeParameterChange())
        applySyncLayout();
}
