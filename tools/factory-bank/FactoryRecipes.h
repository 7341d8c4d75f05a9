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

    std::string name;
    std::string comment = "Factory Preset";
    std::vector<CoreValue> core;
    std::vector<EffectValue> effects;
};

/** The 128 recipes in slot order. */
std::vector<FactoryRecipe> makeFactoryRecipes();
