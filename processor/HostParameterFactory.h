#pragma once

#include "engine/ParameterInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Builds the host parameter that represents one parameter-table row.

    The row's type picks the kind: on/off → bool, choice → choice over the given
    labels, integer → int, anything else → float over the row's range without
    step or skew. Name and label come from the row; every id has version 1.
*/
std::unique_ptr<juce::RangedAudioParameter> createHostParameter (const ParameterInfo& row,
                                                                 const juce::String& id,
                                                                 const juce::StringArray& choiceLabels);
