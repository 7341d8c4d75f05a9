#pragma once

#include <string>
#include <vector>

/** The recipes of the 128 factory programs.

    Every program starts from the wind base (breath opens the amplifier and the filter,
    vibrato from the controller and a slow LFO, no pitch blip) and then sets its own values.
    Values are raw parameter values by id; effect values are addressed by chain slot
    (0 phaser, 1 chorus, 2 delay 1, 3 delay 2, 4 reverb) and parameter id.
*/
struct FactoryRecipe
{
    /** A raw value, or a choice label when label is not empty (labels keep their meaning
        when a list is reordered). */
    struct CoreValue
    {
        std::string id;
        float value;
        std::string label;
    };

    struct EffectValue
    {
        int slot;
        std::string id;
        float value;
    };

    /** The rules of the bank's standing check that a program's character may need to break:
        its held level within 6 dB of the bank's median, full breath no more than 3 dB below
        its loudest point, at least 12 dB from breath 16 to 125, its held note's mean pitch
        within 10 cents. */
    enum class VoicingRule
    {
        level,
        fullBreath,
        breathRange,
        pitch
    };

    /** A rule the program breaks on purpose, and why. */
    struct Waiver
    {
        VoicingRule rule;
        std::string reason;
    };

    std::string name;
    std::string comment = "Factory Preset";
    std::vector<CoreValue> core;
    std::vector<EffectValue> effects;
    std::vector<Waiver> waivers;

    /** The waiver of a rule, or null when the program keeps it. */
    const Waiver* findWaiver (VoicingRule rule) const
    {
        for (const auto& waiver : waivers)
            if (waiver.rule == rule)
                return &waiver;

        return nullptr;
    }
};

/** The 128 recipes in slot order. */
std::vector<FactoryRecipe> makeFactoryRecipes();
