#include "editor/pages/IphoneFilterEditors.h"

#include "editor/services/VeltResources.h"
#include "engine/ParameterIndex.h"

namespace
{
// Five rows per filter from filter 1's type.
constexpr int filterRows = ParameterIndex::filter2Type - ParameterIndex::filter1Type;
}

PageLayout filterPageLayout (int n)
{
    using namespace PageControls;
    using namespace ThumbColour;

    const auto row = [n] (int filter1Row) { return filter1Row + filterRows * n; };
    const KnobRange unipolar { 0.0, 10.0, 0.1 };
    const KnobRange bipolar { -10.0, 10.0, 0.1 };
    const auto left = juce::Justification::centredLeft;

    PageLayout layout { LabelStyle::styled };
    layout.add (title ("FILTER " + juce::String (n + 1), fixed (8, 8, 120, 24)).untranslated())
          .add (knob (row (ParameterIndex::filter1Frequency), fromCentre (-128, 80, 56, 56), unipolar, blue))
          .add (knob (row (ParameterIndex::filter1Resonance), fromCentre (-28, 80, 56, 56), unipolar, blue))
          .add (knob (row (ParameterIndex::filter1Breath), fromCentre (72, 80, 56, 56), bipolar, yellow))
          .add (knob (row (ParameterIndex::filter1KeyTrack), fromCentre (172, 80, 56, 56), bipolar, yellow))
          .add (choiceBox (row (ParameterIndex::filter1Type), fromCentre (-244, 96, 88, 24), left,
                           { "LPF24", "LPF12", "HPF12", "BPF12" }))
          // The refill puts the parameter's "BRxEG" names in place of these.
          .add (choiceBox (ParameterIndex::filter1BreathSubMod + n, fixed (332, 48, 104, 24), left,
                           { "BREATH", "BR*EG1", "BR*EG2", "BR*EG3", "BR*EG4" }))
          .add (caption ("FREQ", fromCentre (-128, 48, 56, 24)))
          .add (caption ("RESO", fromCentre (-28, 48, 56, 24)))
          .add (caption ("KEY TRK", fromCentre (164, 48, 72, 24)))
          .add (caption ("TYPE", fromCentre (-236, 48, 72, 24)));
    return layout;
}

PageLayout filter3PageLayout()
{
    using namespace PageControls;
    using namespace ThumbColour;
    using namespace ParameterIndex;

    PageLayout layout { LabelStyle::styled };
    layout.add (knob (filter3Stage, fromCentre (-228, 80, 56, 56), { 2.0, 24.0, 1.0 }, blue))
          .add (knob (filter3Frequency, fromCentre (-96, 80, 56, 56), { 0.0, 10.0, 0.1 }, blue))
          .add (knob (filter3Resonance, fromCentre (40, 80, 56, 56), { -10.0, 10.0, 0.1 }, blue))
          .add (knob (filter3Mix, fromCentre (172, 80, 56, 56), { -10.0, 10.0, 0.1 }, red))
          .add (caption ("STAGES", fromCentre (-236, 48, 72, 24)))
          .add (toggle ("ENABLED", filter3Enabled, fixed (168, 8, 112, 24)))
          .add (title ("FILTER 3", fixed (8, 8, 120, 24)))
          .add (caption ("FREQUENCY", fromCentre (-120, 48, 104, 24)))
          .add (caption ("RESONANCE", fromCentre (16, 48, 104, 24)))
          .add (caption ("MIX", fromCentre (164, 48, 72, 24)));
    return layout;
}

PageLayout routingPageLayout()
{
    using namespace PageControls;

    PageLayout layout { LabelStyle::plain };
    layout.add (title ("ROUTING", fixed (8, 8, 128, 24)))
          .add (choiceBox (ParameterIndex::filterConnection, fixed (32, 64, 168, 24), juce::Justification::centredLeft,
                           { "SERIAL", "PARALLEL 1", "PARALLEL 2" }))
          .add (filmStrip (VeltResources::routingPicture, VeltResources::routingPictureFrames,
                           ParameterIndex::filterConnection, fixed (200, 16, 352, 112)));
    return layout;
}

//==============================================================================
IphoneFilterEditor::IphoneFilterEditor (VeltAudioProcessor& processorToUse, FlickListener* flickListener, int filterIndex)
    : IphoneSectionPage (processorToUse, flickListener), filter (filterIndex)
{
    build (filterPageLayout (filter));
}

IphoneFilter3Editor::IphoneFilter3Editor (VeltAudioProcessor& processorToUse, FlickListener* flickListener)
    : IphoneSectionPage (processorToUse, flickListener)
{
    build (filter3PageLayout());
}

IphoneRoutingEditor::IphoneRoutingEditor (VeltAudioProcessor& processorToUse, FlickListener* flickListener)
    : IphoneSectionPage (processorToUse, flickListener)
{
    build (routingPageLayout());
}
