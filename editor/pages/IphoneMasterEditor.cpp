#include "editor/pages/IphoneMasterEditor.h"

#include "engine/ParameterIndex.h"

PageLayout masterPageLayout()
{
    using namespace PageControls;
    using namespace ThumbColour;

    const KnobRange eq { -18.0, 18.0, 0.1 };
    const KnobRange tenths { 0.0, 10.0, 0.1 };

    PageLayout layout { LabelStyle::plain };
    layout.add (title ("MASTER", fixed (112, 8, 128, 24)))
          .add (knob (ParameterIndex::eqLowGain, fromCentre (-76, 80, 56, 56), eq, blue))
          .add (knob (ParameterIndex::eqHighGain, fromCentre (12, 80, 56, 56), eq, blue))
          .add (knob (ParameterIndex::masterTune, fromCentre (100, 80, 56, 56), { -50.0, 50.0, 1.0 }, cyan))
          .add (knob (ParameterIndex::masterLevel, fromCentre (188, 80, 56, 56), tenths, red))
          .add (caption ("EQ LOW", fromCentre (-92, 48, 88, 24)))
          .add (caption ("EQ HIGH", fromCentre (-4, 48, 88, 24)))
          .add (caption ("TUNE", fromCentre (84, 48, 88, 24)))
          .add (caption ("VOLUME", fromCentre (172, 48, 88, 24)))
          .add (knob (ParameterIndex::breathSmoothTime, fromCentre (-260, 80, 56, 56), { 0.0, 25.0, 0.1 }, green))
          .add (caption ("RESPONSE", fromCentre (-276, 48, 88, 24)))
          .add (title ("BREATH", fixed (8, 8, 128, 24)))
          .add (knob (ParameterIndex::analog, fromCentre (-164, 80, 56, 56), tenths, cyan))
          .add (caption ("ANALOG", fromCentre (-180, 48, 88, 24)));
    return layout;
}

IphoneMasterEditor::IphoneMasterEditor (VeltAudioProcessor& processorToUse, FlickListener* flickListener)
    : IphoneSectionPage (processorToUse, flickListener)
{
    build (masterPageLayout());
}
