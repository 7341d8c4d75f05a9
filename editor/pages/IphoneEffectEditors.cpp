#include "editor/pages/IphoneEffectEditors.h"

#include "engine/ParameterIndex.h"

namespace
{
using namespace PageControls;
using namespace ThumbColour;
using ParameterIndex::ChorusParam;
using ParameterIndex::DelayParam;
using ParameterIndex::Effect;
using ParameterIndex::PhaserParam;
using ParameterIndex::ReverbParam;

const KnobRange tenths { 0.0, 10.0, 0.1 };
const KnobRange bipolarTenths { -10.0, 10.0, 0.1 };
// Rates and filter corners spend most of their travel on the low values.
const KnobRange rate { 0.02, 10.0, 0.02, 0.5 };
const KnobRange corner { 10.0, 20000.0, 10.0, 0.25 };

const Place titlePlace = fromCentre (-276, 8, 150, 24);
const Place bypassPlace = fromCentre (-164, 8, 96, 24);

/** The host index of an effect's local row, or none when the effect was not found. */
template <typename Row>
int parameterOf (int first, Row row)
{
    return first < 0 ? ControlLayout::noParameter : first + static_cast<int> (row);
}

ControlLayout bypass (int first)
{
    return toggle ("BYPASS", first < 0 ? ControlLayout::noParameter : first, bypassPlace);
}

ControlLayout effectKnob (int parameter, int dx, KnobRange range, juce::uint32 thumb)
{
    return knob (parameter, fromCentre (dx, 80, 56, 56), range, thumb);
}

/** A caption of the given width, centred over the knob at dx. */
ControlLayout captionOver (const char* text, int knobDx, int width)
{
    return caption (text, fromCentre (knobDx + 28 - width / 2, 48, width, 24));
}

juce::String delayName (int n)
{
    return "VELT Delay" + juce::String (n + 1);
}
}

PageLayout phaserPageLayout (int first)
{
    const auto row = [first] (PhaserParam p) { return parameterOf (first, p); };

    PageLayout layout { LabelStyle::plain };
    layout.add (bypass (first))
          .add (effectKnob (row (PhaserParam::stereo), -228, tenths, grey))
          .add (effectKnob (row (PhaserParam::speed), -128, rate, green).withValueText (ValueText::hz))
          .add (effectKnob (row (PhaserParam::feedback), -28, bipolarTenths, cyan))
          .add (effectKnob (row (PhaserParam::lowpass), 72, tenths, cyan))
          .add (effectKnob (row (PhaserParam::wetDry), 172, bipolarTenths, red))
          .add (captionOver ("STEREO", -228, 72))
          .add (captionOver ("RATE", -128, 64))
          .add (title ("PHASER", titlePlace))
          .add (captionOver ("FEEDBACK", -28, 96))
          .add (captionOver ("HIGH DAMP", 72, 88))
          .add (captionOver ("WET/DRY", 172, 72));
    return layout;
}

PageLayout chorusPageLayout (int first)
{
    const auto row = [first] (ChorusParam p) { return parameterOf (first, p); };

    PageLayout layout { LabelStyle::plain };
    layout.add (title ("CHORUS", titlePlace))
          .add (bypass (first))
          .add (effectKnob (row (ChorusParam::rate), -228, rate, green).withValueText (ValueText::hz))
          .add (effectKnob (row (ChorusParam::depth), -28, tenths, yellow))
          .add (effectKnob (row (ChorusParam::mix), 172, tenths, red))
          .add (captionOver ("RATE", -228, 88))
          .add (captionOver ("DEPTH", -28, 88))
          .add (captionOver ("MIX", 172, 88));
    return layout;
}

PageLayout delayPageLayout (int n, int first)
{
    const auto row = [first] (DelayParam p) { return parameterOf (first, p); };

    PageLayout layout { LabelStyle::plain };
    layout.add (title ("DELAY " + juce::String (n + 1), titlePlace).untranslated())
          .add (effectKnob (row (DelayParam::time), -228, { 0.001, 2.0, 0.001, 0.5 }, grey).withValueText (ValueText::sec))
          .add (effectKnob (row (DelayParam::depth), -128, tenths, yellow))
          .add (effectKnob (row (DelayParam::lowpass), -28, corner, cyan).withValueText (ValueText::hz))
          .add (effectKnob (row (DelayParam::highpass), 72, corner, cyan).withValueText (ValueText::hz))
          .add (bypass (first))
          .add (captionOver ("TIME", -228, 88))
          .add (captionOver ("FEEDBACK", -128, 88))
          .add (captionOver ("LOWPASS", -28, 88))
          .add (captionOver ("HIGHPASS", 72, 88))
          .add (effectKnob (row (DelayParam::wetDry), 172, tenths, red))
          .add (captionOver ("WET/DRY", 172, 88));
    return layout;
}

PageLayout reverbPageLayout (int first)
{
    const auto row = [first] (ReverbParam p) { return parameterOf (first, p); };

    PageLayout layout { LabelStyle::plain };
    layout.add (captionOver ("ROOM SIZE", -228, 88))
          .add (effectKnob (row (ReverbParam::wetDry), 172, tenths, red))
          .add (effectKnob (row (ReverbParam::size), -228, tenths, grey))
          .add (effectKnob (row (ReverbParam::width), -96, tenths, grey))
          .add (effectKnob (row (ReverbParam::highDamp), 40, tenths, cyan))
          .add (bypass (first))
          .add (captionOver ("WIDTH", -96, 72))
          .add (captionOver ("HIGH DAMP", 40, 88))
          .add (captionOver ("WET/DRY", 172, 88))
          .add (title ("REVERB", titlePlace));
    return layout;
}

//==============================================================================
IphoneEffectPage::IphoneEffectPage (VeltAudioProcessor& processorToUse, FlickListener* flickListener,
                                    const juce::String& effectName, int effectIndex,
                                    const std::function<PageLayout (int)>& layoutFor)
    : IphoneSectionPage (processorToUse, flickListener),
      firstParameter (processorToUse.getEffectParameterIndex (effectName)),
      effect (effectIndex)
{
    build (layoutFor (firstParameter));

    for (int row = 0; row < getNumControls(); ++row)
        if (auto* control = getControl (row); dynamic_cast<juce::Slider*> (control) != nullptr
                                              || dynamic_cast<juce::ToggleButton*> (control) != nullptr)
            gatedControls.add (control);

    // A flag the processor does not hold reads as off.
    setGatedControlsEnabled (! processor.getFxBypass (effect));
}

void IphoneEffectPage::fxBypassChanged (int effectIndex, bool bypassed)
{
    if (effectIndex == effect)
        setGatedControlsEnabled (! bypassed);
}

void IphoneEffectPage::setGatedControlsEnabled (bool enabled)
{
    for (auto* control : gatedControls)
        control->setEnabled (enabled);
}

//==============================================================================
IphonePhaserEditor::IphonePhaserEditor (VeltAudioProcessor& processorToUse, FlickListener* flickListener)
    : IphoneEffectPage (processorToUse, flickListener, "VELT Phaser", static_cast<int> (Effect::phaser), phaserPageLayout)
{
}

IphoneChorusEditor::IphoneChorusEditor (VeltAudioProcessor& processorToUse, FlickListener* flickListener)
    : IphoneEffectPage (processorToUse, flickListener, "VELT Chorus", static_cast<int> (Effect::chorus), chorusPageLayout)
{
}

IphoneDelayEditor::IphoneDelayEditor (VeltAudioProcessor& processorToUse, FlickListener* flickListener, int delayIndex)
    : IphoneEffectPage (processorToUse, flickListener, delayName (delayIndex), static_cast<int> (Effect::delay1) + delayIndex,
                        [delayIndex] (int first) { return delayPageLayout (delayIndex, first); }),
      delay (delayIndex)
{
}

IphoneReverbEditor::IphoneReverbEditor (VeltAudioProcessor& processorToUse, FlickListener* flickListener)
    : IphoneEffectPage (processorToUse, flickListener, "VELT Reverb", static_cast<int> (Effect::reverb), reverbPageLayout)
{
}
