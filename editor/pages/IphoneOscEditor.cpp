#include "editor/pages/IphoneOscEditor.h"

#include "engine/ParameterIndex.h"

namespace
{
// Fixed: it stays where it is when the captions move with the centre.
const juce::Rectangle<int> captionBar { 430, 59, 24, 2 };
}

PageLayout oscPageLayout (int n)
{
    using namespace PageControls;
    using namespace ThumbColour;
    using ParameterIndex::OscParam;

    const auto oscillator = n + 1;
    const auto row = [oscillator] (OscParam p) { return ParameterIndex::osc (oscillator, p); };
    const auto isOsc4 = oscillator == 4;
    const KnobRange level { 0.0, 10.0, 0.1 };

    PageLayout layout { LabelStyle::styled };
    layout.add (title ("OSC " + juce::String (oscillator), fixed (8, 8, 94, 24)).untranslated())
          .add (knob (row (OscParam::semi), fromCentre (-228, 80, 56, 56), { -36.0, 36.0, 1.0 }, cyan))
          .add (knob (row (OscParam::tune), fromCentre (-148, 80, 56, 56), { -50.0, 50.0, 1.0 }, cyan))
          .add (knob (row (OscParam::sawLevel), fromCentre (-68, 80, 56, 56), level, red))
          .add (knob (row (OscParam::triLevel), fromCentre (12, 80, 56, 56), level, red))
          .add (knob (row (OscParam::pwmLevel), fromCentre (92, 80, 56, 56), level, red))
          .add (knob (row (OscParam::pwmWidth), fromCentre (172, 80, 56, 56), level, yellow))
          .add (toggle ("SYNC", row (OscParam::sync), fixed (256, 8, 80, 24)))
          .add (toggle ("OUT 1", row (OscParam::output1), fixed (352, 8, 80, 24)))
          .add (toggle ("OUT 2", row (OscParam::output2), fixed (448, 8, 80, 24)))
          .add (caption ("SEMI", fromCentre (-228, 48, 56, 24)))
          .add (caption ("TUNE", fromCentre (-148, 48, 56, 24)))
          .add (caption ("SAW", fromCentre (-68, 48, 56, 24)))
          // The line break lifts PWM above the bar that joins it to WIDTH.
          .add (isOsc4 ? caption ("NOISE", fromCentre (92, 48, 56, 24)).untranslated()
                       : caption ("PWM\n", fromCentre (92, 48, 56, 24)))
          .add (isOsc4 ? caption ("LO-FI", fromCentre (172, 48, 56, 24)).untranslated()
                       : caption ("WIDTH", fromCentre (172, 48, 56, 24)))
          // Stands in the caption row over the second-wave knob, in place of its caption.
          .add (choiceBox (ParameterIndex::oscWaveform2 (oscillator), fixed (280, 48, 88, 24),
                           juce::Justification::centred, { "TRI" }));
    return layout;
}

IphoneOscEditor::IphoneOscEditor (VeltAudioProcessor& processorToUse, FlickListener* flickListener, int oscillatorIndex)
    : IphoneSectionPage (processorToUse, flickListener), oscillator (oscillatorIndex)
{
    build (oscPageLayout (oscillator));
}

void IphoneOscEditor::paint (juce::Graphics& g)
{
    IphoneSectionPage::paint (g);
    g.setColour (juce::Colour (pageTextColour));
    g.fillRect (captionBar);
}
