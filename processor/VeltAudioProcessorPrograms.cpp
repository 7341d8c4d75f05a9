#include "processor/VeltAudioProcessor.h"

// Program selection, audition and bank. Minimal bodies until the program
// library provides the bank, the factory set and the program reader.

void VeltAudioProcessor::loadProgramResources()
{
    userPresets = std::make_unique<juce::XmlElement> ("UserPresets");
    loadUserPresets();
}

void VeltAudioProcessor::loadUserPresets()
{
}

void VeltAudioProcessor::loadPresetBank (bool)
{
    if (programBank != nullptr)
        return;

    programBank = std::make_unique<juce::XmlElement> ("VELTPresets");

    for (int i = 0; i < 128; ++i)
        programBank->createNewChildElement ("VELTState");
}

void VeltAudioProcessor::setCurrentProgram (int index)
{
    if (previewing || ! juce::isPositiveAndBelow (index, getNumPrograms()))
        return;

    currentProgramIndex = index;
    snapshotParameters();
    rememberedProgramName = getCurrentProgramName();
    nameChanged = false;
    modified = false;

    callListeners ([index] (Listener& l) { l.currentProgramChanged (index); });
    callListeners ([] (Listener& l) { l.programLoaded(); });
    callListeners ([this] (Listener& l) { l.programModifiedChanged (modified); });
}

void VeltAudioProcessor::selectUserPreset (int index)
{
    if (userPresets != nullptr)
        if (auto* entry = userPresets->getChildElement (index))
            applyProgramXml (*entry, true);
}

std::unique_ptr<juce::XmlElement> VeltAudioProcessor::createCurrentProgramXml() const
{
    return std::make_unique<juce::XmlElement> ("VELTState");
}

void VeltAudioProcessor::applyProgramXml (const juce::XmlElement&, bool)
{
}

juce::String VeltAudioProcessor::getCurrentProgramName() const
{
    return juce::String::fromUTF8 (core->getProgramName().c_str());
}

void VeltAudioProcessor::setCurrentProgramName (const juce::String& name)
{
    if (previewing)
        return;

    core->setProgramName (name.toStdString());
    nameChanged = name != rememberedProgramName;
    modified = nameChanged || parametersModified;

    callListeners ([] (Listener& l) { l.programLoaded(); });
    callListeners ([this] (Listener& l) { l.programModifiedChanged (modified); });
}

bool VeltAudioProcessor::updateModifiedState()
{
    return modified;
}

void VeltAudioProcessor::setProgramComment (const juce::String& text)
{
    core->setProgramComment (text.toStdString());
}

juce::String VeltAudioProcessor::getProgramComment() const
{
    return juce::String::fromUTF8 (core->getProgramComment().c_str());
}

void VeltAudioProcessor::setProgramAuthor (const juce::String& text)
{
    core->setProgramAuthor (text.toStdString());
}
