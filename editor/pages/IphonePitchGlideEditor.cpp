#include "editor/pages/IphonePitchGlideEditor.h"

#include "engine/ParameterIndex.h"

PageLayout pitchGlidePageLayout()
{
    using namespace PageControls;
    using namespace ThumbColour;
    using namespace ParameterIndex;

    const KnobRange tenths { 0.0, 10.0, 0.1 };
    const auto left = juce::Justification::centredLeft;

    PageLayout layout { LabelStyle::styled };
    layout.add (title ("PITCH", fixed (8, 8, 94, 24)))
          .add (knob (transpose, fromCentre (-228, 80, 56, 56), { -24.0, 24.0, 1.0 }, cyan))
          // Whole semitones, although the parameter itself takes halves: a loaded half shows
          // rounded up and stays as it is until the knob is turned.
          .add (knob (pitchBendRange, fromCentre (-148, 80, 56, 56), { 0.0, 24.0, 1.0 }, cyan))
          .add (knob (glideSpeed, fromCentre (-28, 80, 56, 56), tenths, cyan))
          .add (toggle ("MIDI CONTROL", glideMidiEnabled, fixed (344, 8, 144, 24)))
          .add (title ("GLIDE", fixed (248, 8, 94, 24)))
          .add (choiceBox (glideMode, fixed (344, 88, 80, 24), left))
          .add (caption ("TRANS", fromCentre (-236, 48, 72, 24)))
          .add (caption ("BEND", fromCentre (-156, 48, 72, 24)))
          .add (caption ("RATE", fromCentre (-36, 48, 72, 24)))
          .add (caption ("MODE", fromCentre (60, 48, 56, 24)).justified (left))
          .add (knob (glideMinimumSpeed, fromCentre (172, 80, 56, 56), tenths, cyan))
          .add (caption ("MINIMUM", fromCentre (164, 48, 72, 24)));
    return layout;
}

IphonePitchGlideEditor::IphonePitchGlideEditor (VeltAudioProcessor& processorToUse, FlickListener* flickListener)
    : IphoneSectionPage (processorToUse, flickListener)
{
    build (pitchGlidePageLayout());
}
