#include "editor/MacCardComponent.h"

MacCardComponent::MacCardComponent (VeltAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    setSize (designWidth, designHeight);
}
