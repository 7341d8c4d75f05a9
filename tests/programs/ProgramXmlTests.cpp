#include "effects/EffectChain.h"
#include "engine/VeltCore.h"
#include "programs/FactoryResources.h"
#include "programs/ProgramTree.h"
#include "programs/ProgramXml.h"
#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
    float valueOf (const EffectChain& effects, int slot, const char* id)
    {
        return effects.getEffect (slot).getParameterByName (id);
    }
}

TEST (ProgramXml, CurrentProgramHoldsCoreAndEffects)
{
    VeltCore core;
    core.init();
    core.setProgramName ("Tree");
    EffectChain effects;
    effects.getEffect (EffectChain::delay1).setParameterByName ("Time", 0, 0.001f);

    const auto tree = ProgramXml::createCurrentProgramXml (core, effects);
    ASSERT_TRUE (ProgramTree::isProgramTree (tree.get()));
    EXPECT_EQ (ProgramTree::getProgramName (tree.get()), "Tree");

    auto* current = ProgramTree::getCurrentProgram (tree.get());
    EXPECT_EQ (current->getChildElement (current->getNumChildElements() - 1)->getTagName(), "FXProgram");

    auto* delay = ProgramTree::findChild (ProgramTree::findChild (current, "FXProgram"), "Fx2");
    EXPECT_EQ (ProgramTree::getChildElementText (delay, "FxName"), "VELT Delay1");
    juce::StringArray texts;

    for (auto* p : ProgramTree::findChild (delay, "Parameters")->getChildIterator())
        texts.add (p->getTagName() + "=" + p->getAllSubText());

    EXPECT_EQ (texts.joinIntoString (","), "Bypass=Off,Time=0.001,Depth=2.50,Lowpass=20000.00,Highpass=10.00,WetDry=3.00");
}

TEST (ProgramXml, EffectValuesSurviveSaveAndLoad)
{
    std::mt19937 random (7);
    EffectChain source, target;

    for (int round = 0; round < 200; ++round)
    {
        for (int slot = 0; slot < EffectChain::numEffects; ++slot)
        {
            auto& effect = source.getEffect (slot);

            for (uint32_t i = 0; i < effect.getNumParameters(); ++i)
            {
                const auto& row = *effect.getParameterInfo (i);
                const auto step = row.type == ParameterInfo::onOff ? 1.0f : row.step;
                const auto steps = (int) std::floor ((row.maxValue - row.minValue) / step + 0.001f);
                effect.setParameter (i, 0, std::min (row.maxValue, row.minValue + step * (float) std::uniform_int_distribution<int> (0, steps) (random)));
            }
        }

        const auto saved = ProgramXml::createFxProgramXml (source);

        for (auto* entry : saved->getChildIterator())
            ProgramXml::applyFxProgramXml (target, *entry);

        for (int slot = 0; slot < EffectChain::numEffects; ++slot)
            for (uint32_t i = 0; i < source.getEffect (slot).getNumParameters(); ++i)
                ASSERT_NEAR (target.getEffect (slot).getParameter (i), source.getEffect (slot).getParameter (i),
                             source.getEffect (slot).getParameterInfo (i)->step * 0.01f)
                    << source.getEffect (slot).getName() << " " << source.getEffect (slot).getParameterInfo (i)->id;

        EXPECT_TRUE (ProgramXml::createFxProgramXml (target)->isEquivalentTo (saved.get(), false));
    }
}

TEST (ProgramXml, EntriesAreMatchedByFxName)
{
    EffectChain effects;
    auto entry = parseXml ("<Fx0><FxName>VELT Reverb</FxName><Parameters><Size>8.00</Size><WetDry>1</WetDry>"
                           "<WetDry>4.5</WetDry><Unknown>3</Unknown><Width/><Bypass>yes</Bypass></Parameters></Fx0>");
    effects.getEffect (EffectChain::reverb).setParameterByName ("Bypass", 0, 1);
    ProgramXml::applyFxProgramXml (effects, *entry);

    EXPECT_EQ (valueOf (effects, EffectChain::reverb, "Size"), 8.0f);
    EXPECT_EQ (valueOf (effects, EffectChain::reverb, "WetDry"), 4.5f) << "the later element wins";
    EXPECT_EQ (valueOf (effects, EffectChain::reverb, "Width"), 5.0f) << "an empty element is skipped";
    EXPECT_EQ (valueOf (effects, EffectChain::reverb, "Bypass"), 0.0f) << "an unknown on/off text gives the default";
    EXPECT_EQ (valueOf (effects, EffectChain::phaser, "Stereo"), 2.5f);

    for (const char* text : { "<Fx4><Parameters><Size>1</Size></Parameters></Fx4>",
                              "<Fx4><FxName>VELT Reverb</FxName></Fx4>",
                              "<Fx4><FxName>velt reverb</FxName><Parameters><Size>1</Size></Parameters></Fx4>" })
    {
        ProgramXml::applyFxProgramXml (effects, *parseXml (text));
        EXPECT_EQ (valueOf (effects, EffectChain::reverb, "Size"), 8.0f) << text;
    }
}

TEST (ProgramXml, DefaultEffectProgramsApply)
{
    const auto defaults = FactoryResources::parseDefaultFxPrograms();
    const char* roots[] = { "Phaser", "Chorus", "Delay", "Delay", "Reverb" };
    EffectChain effects;
    effects.getEffect (EffectChain::reverb).setParameterByName ("Size", 0, 6);

    for (int i = 0; i < FactoryResources::numDefaultFxPrograms; ++i)
    {
        ASSERT_NE (defaults[(size_t) i], nullptr);
        EXPECT_EQ (defaults[(size_t) i]->getTagName(), roots[i]);
        ProgramXml::applyFxProgramXml (effects, *defaults[(size_t) i]);
    }

    EXPECT_EQ (valueOf (effects, EffectChain::phaser, "Lowpass"), 4.0f);
    EXPECT_EQ (valueOf (effects, EffectChain::chorus, "Rate"), 0.3f);
    EXPECT_EQ (valueOf (effects, EffectChain::delay1, "Time"), 0.04f);
    EXPECT_EQ (valueOf (effects, EffectChain::delay2, "Lowpass"), 890.0f);
    EXPECT_EQ (valueOf (effects, EffectChain::reverb, "Width"), 7.5f);
    EXPECT_EQ (valueOf (effects, EffectChain::reverb, "Size"), 6.0f) << "RoomSize names no reverb parameter";
}
