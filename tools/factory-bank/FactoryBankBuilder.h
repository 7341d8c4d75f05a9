#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The factory bank built from the recipes: a "Programs" tree of 128 complete program state
    trees with their hashes; null (and a message in error) when a recipe names an unknown id. */
std::unique_ptr<juce::XmlElement> buildFactoryBank (juce::String& error);
