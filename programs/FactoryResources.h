#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <memory>

/** The embedded factory bank and the five default effect programs (chain order), used when a
    program tree has no effect part. */
struct FactoryResources
{
    static constexpr int numDefaultFxPrograms = 5;
    using DefaultFxPrograms = std::array<std::unique_ptr<juce::XmlElement>, numDefaultFxPrograms>;

    /** The factory bank: a "Programs" tree of 128 program state trees. */
    static std::unique_ptr<juce::XmlElement> parseFactoryBank();

    /** The default programs of phaser, chorus, first delay, second delay and reverb. */
    static DefaultFxPrograms parseDefaultFxPrograms();
};
