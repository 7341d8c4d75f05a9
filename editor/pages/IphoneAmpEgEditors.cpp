#include "editor/pages/IphoneAmpEgEditors.h"

#include "engine/ParameterIndex.h"

namespace
{
const KnobRange tenths { 0.0, 10.0, 0.1 };
}

PageLayout ampPageLayout()
{
    using namespace PageControls;
    using namespace ThumbColour;
    using namespace ParameterIndex;

    const auto left = juce::Justification::centredLeft;

    PageLayout layout { LabelStyle::styled };
    layout.add (title ("AMP 1", fixed (8, 8, 88, 24)))
          .add (knob (amp1Level, fromCentre (-228, 80, 56, 56), tenths, red))
          .add (knob (amp1Breath, fromCentre (-96, 80, 56, 56), tenths, yellow))
          .add (knob (amp2Level, fromCentre (40, 80, 56, 56), tenths, red))
          .add (knob (amp2Breath, fromCentre (172, 80, 56, 56), tenths, yellow))
          .add (caption ("LEVEL", fromCentre (-236, 48, 72, 24)))
          .add (title ("AMP 2", fromCentre (8, 8, 88, 24)))
          .add (caption ("LEVEL", fromCentre (32, 48, 72, 24)))
          .add (choiceBox (amp1BreathSubMod, fromCentre (-120, 48, 104, 24), left))
          .add (choiceBox (amp2BreathSubMod, fromCentre (148, 48, 104, 24), left));
    return layout;
}

PageLayout egPageLayout (int n)
{
    using namespace PageControls;
    using namespace ThumbColour;
    using ParameterIndex::EgParam;

    const auto envelope = n + 1;
    const auto row = [envelope] (EgParam p) { return ParameterIndex::eg (envelope, p); };

    PageLayout layout { LabelStyle::styled };
    layout.add (knob (row (EgParam::attack), fromCentre (-228, 80, 56, 56), tenths, green))
          .add (title ("EG " + juce::String (envelope), fixed (8, 8, 88, 24)).untranslated())
          .add (knob (row (EgParam::decay), fromCentre (-96, 80, 56, 56), tenths, green))
          .add (knob (row (EgParam::sustain), fromCentre (40, 80, 56, 56), tenths, green))
          .add (knob (row (EgParam::release), fromCentre (172, 80, 56, 56), tenths, green))
          .add (toggle ("RETRIGGER", row (EgParam::retrigger), fixed (104, 8, 120, 24)))
          .add (caption ("ATTACK", fromCentre (-236, 48, 72, 24)))
          .add (caption ("DECAY", fromCentre (-104, 48, 72, 24)))
          .add (caption ("SUSTAIN", fromCentre (24, 48, 88, 24)))
          .add (caption ("RELEASE", fromCentre (156, 48, 88, 24)));
    return layout;
}

//==============================================================================
IphoneAmpEditor::IphoneAmpEditor (VeltAudioProcessor& processorToUse, FlickListener* flickListener)
    : IphoneSectionPage (processorToUse, flickListener)
{
    build (ampPageLayout());
}

IphoneEgEditor::IphoneEgEditor (VeltAudioProcessor& processorToUse, FlickListener* flickListener, int envelopeIndex)
    : IphoneSectionPage (processorToUse, flickListener), envelope (envelopeIndex)
{
    build (egPageLayout (envelope));
}
