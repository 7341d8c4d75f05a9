#pragma once

#include "editor/shell/MainComponentBase.h"

/** The compact layout's performance screen, 568 x 320, opened over a view by
    MainComponentBase::showLiveView. Until the performance screen is built it is an empty
    view with no slots filled. */
class IphoneLiveViewComponent : public MainComponentBase
{
public:
    static constexpr int designWidth = 568;
    static constexpr int designHeight = 320;

    explicit IphoneLiveViewComponent (VeltAudioProcessor& processor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneLiveViewComponent)
};
