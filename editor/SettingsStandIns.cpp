#include "editor/SettingsStandIns.h"

MacSettingsComponent::MacSettingsComponent (VeltAudioProcessor&)
{
    setSize (876, 444);
    setTransform (juce::AffineTransform::scale (2.0f));
}

MacMiniSettingsComponent::MacMiniSettingsComponent (VeltAudioProcessor&)
{
    setSize (568, 320);
}
