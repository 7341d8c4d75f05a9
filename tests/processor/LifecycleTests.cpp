#include "effects/OrvofxCore.h"
#include "tests/support/gui/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
using velt::test::ProcessorHarness;

TEST (ProcessorLifecycle, AnswersTheProcessorCalls)
{
    ProcessorHarness processor ({ true, true, false });
    EXPECT_EQ (processor->getName(), "VELT3");
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_FALSE (processor->supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor->getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor->getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor->getNumPrograms(), 128);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (128), "");
    EXPECT_EQ (processor->getProgramName (-1), "");
    EXPECT_TRUE (processor->isConstructed());

    // The values the host state and the editor start from.
    EXPECT_FALSE (processor->isMobileEditor());
    EXPECT_EQ (processor->getMobileEditorSize(), 1);
    EXPECT_EQ (processor->getDesktopEditorSize(), 5);
    EXPECT_EQ (processor->getEditorWidth(), -1);
    EXPECT_EQ (processor->getEditorHeight(), -1);
    EXPECT_EQ (processor->getKnobMode(), 1);
    EXPECT_FALSE (processor->getBackgroundAudio());
    EXPECT_FALSE (processor->isModified());
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE (processor->getFxBypass (i));
    EXPECT_EQ (processor->getEffect (2).getName(), "VELT Delay1");
    EXPECT_EQ (processor->getEffect (3).getName(), "VELT Delay2");
}

TEST (ProcessorLifecycle, KnobModeIsZeroOrOne)
{
    ProcessorHarness processor ({ true, true, false });

    struct Listener : VeltAudioProcessor::Listener
    {
        void knobModeChanged (int mode) override { modes.add (mode); }
        juce::Array<int> modes;
    } listener;
    processor->addProcessorListener (&listener);

    processor->setKnobMode (0);
    processor->setKnobMode (2);
    processor->setKnobMode (1);
    EXPECT_EQ (listener.modes, juce::Array<int> ({ 0, 0, 1 }));
    processor->removeProcessorListener (&listener);
}

TEST (ProcessorLifecycle, RecreatedInOneProcessStartsAfresh)
{
    ProcessorHarness processor;
    processor->setKnobMode (0);
    processor->setFxBypass (4, true);
    processor->setUserName ("Kai");
    processor.recreate();

    EXPECT_EQ (processor->getUserName(), "Kai") << "the settings file is read again";

    EXPECT_EQ (processor->getNumPrograms(), 128);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getParameters().size(), 227);
    EXPECT_EQ (processor->getKnobMode(), 1);
    EXPECT_FALSE (processor->getFxBypass (4));
    EXPECT_FALSE (processor->isLoadingWaveTables());
}
}
