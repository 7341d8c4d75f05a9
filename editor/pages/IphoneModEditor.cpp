#include "editor/pages/IphoneModEditor.h"

#include "engine/ParameterIndex.h"

namespace
{
// The right half's boxes and knob stand this far right of the left half's.
constexpr int halfOffset = 268;
}

PageLayout modPageLayout (int k)
{
    using namespace PageControls;
    using namespace ThumbColour;
    using ParameterIndex::ModParam;

    const auto leftSlot = k + 1, rightSlot = k + 2;
    const KnobRange depth { -10.0, 10.0, 0.1 };
    const auto left = juce::Justification::centredLeft;

    PageLayout layout { LabelStyle::styled };
    layout.add (title ("MOD " + juce::String (leftSlot), fixed (8, 8, 88, 24)).untranslated())
          .add (title ("MOD " + juce::String (rightSlot), fromCentre (8, 8, 88, 24)).untranslated())
          .add (knob (ParameterIndex::mod (leftSlot, ModParam::depth), fromCentre (-104, 80, 56, 56), depth, yellow))
          .add (knob (ParameterIndex::mod (rightSlot, ModParam::depth), fromCentre (-104 + halfOffset, 80, 56, 56), depth, yellow));

    for (const auto& [slot, dx] : { std::pair { leftSlot, 0 }, std::pair { rightSlot, halfOffset } })
    {
        layout.add (choiceBox (ParameterIndex::mod (slot, ModParam::source1), fromCentre (dx - 256, 64, 108, 24), left))
              .add (choiceBox (ParameterIndex::mod (slot, ModParam::source2), fromCentre (dx - 256, 104, 108, 24), left))
              .add (choiceBox (ParameterIndex::mod (slot, ModParam::destination), fromCentre (dx - 122, 48, 108, 24), left));
    }

    return layout;
}

IphoneModEditor::IphoneModEditor (VeltAudioProcessor& processorToUse, FlickListener* flickListener, int firstSlotIndex)
    : IphoneSectionPage (processorToUse, flickListener), firstSlot (firstSlotIndex)
{
    build (modPageLayout (firstSlot));
}
