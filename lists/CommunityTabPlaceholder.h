#pragma once

#include "lists/ListTableStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Holds the place of the community list in the program lists' "Community" tabs. */
struct CommunityTabPlaceholder : public juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (ListTableStyle::background); }
};
