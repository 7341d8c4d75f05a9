#include "editor/IphoneMainComponent.h"

IphoneMainComponent::IphoneMainComponent (VeltAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    setSize (designWidth, designHeight);
}
