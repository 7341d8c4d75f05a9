#include "editor/shell/IphoneLiveViewComponent.h"

IphoneLiveViewComponent::IphoneLiveViewComponent (VeltAudioProcessor& processorToUse)
    : MainComponentBase (processorToUse)
{
    setSize (designWidth, designHeight);
    initialise();
}

