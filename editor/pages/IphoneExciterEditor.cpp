#include "editor/pages/IphoneExciterEditor.h"

#include "engine/ParameterIndex.h"

PageLayout exciterPageLayout()
{
    using namespace PageControls;
    using namespace ThumbColour;

    const KnobRange mix { -10.0, 10.0, 0.1 };
    const KnobRange delay { 0.0, 50.0, 0.1 };

    PageLayout layout { LabelStyle::styled };
    layout.add (title ("EXCITER", fixed (8, 8, 112, 24)))
          .add (title ("ENHANCER", fixed (240, 8, 128, 24)))
          .add (knob (ParameterIndex::exciterFrequency, fromCentre (-228, 80, 56, 56), { 0.0, 10.0, 0.1 }, blue))
          .add (knob (ParameterIndex::exciterMix, fromCentre (-128, 80, 56, 56), mix, red))
          .add (knob (ParameterIndex::enhancerDelayLeft, fromCentre (-28, 80, 56, 56), delay, grey))
          .add (knob (ParameterIndex::enhancerDelayRight, fromCentre (72, 80, 56, 56), delay, grey))
          .add (knob (ParameterIndex::enhancerMix, fromCentre (172, 80, 56, 56), mix, red))
          .add (caption ("FREQ", fromCentre (-244, 48, 88, 24)))
          .add (caption ("MIX", fromCentre (-144, 48, 88, 24)))
          .add (caption ("DELAY L", fromCentre (-44, 48, 88, 24)))
          .add (caption ("DELAY R", fromCentre (56, 48, 88, 24)))
          .add (caption ("MIX", fromCentre (156, 48, 88, 24)));
    return layout;
}

IphoneExciterEditor::IphoneExciterEditor (VeltAudioProcessor& processorToUse, FlickListener* flickListener)
    : IphoneSectionPage (processorToUse, flickListener)
{
    build (exciterPageLayout());
}
